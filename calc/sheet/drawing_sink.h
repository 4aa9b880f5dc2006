#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace talvenor {

// A point on a sheet in millimetres of paper, from its lower left corner,
// y upwards (as a CAD program's model space has it).
struct PaperPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PaperPoint&, const PaperPoint&) = default;
};

// The kinds of thing a sheet is drawn of; each output keeps them apart (one
// CAD layer each).
enum class SheetLayer {
    Frame,          // the frame and the title block
    Grid,           // the light grid and the elevation rulers' ticks
    GroundLine,     // 地面线
    DesignLine,     // 设计线
    CurveElements,  // tangents, curve brackets, BVC and EVC ticks, high and low points
    Features,       // structures, crossings, benchmarks and controls
    Bands,          // the data bands' lines
    Text,           // every text
};
inline constexpr std::array<SheetLayer, 8> kSheetLayers = {
    SheetLayer::Frame,         SheetLayer::Grid,     SheetLayer::GroundLine, SheetLayer::DesignLine,
    SheetLayer::CurveElements, SheetLayer::Features, SheetLayer::Bands,      SheetLayer::Text,
};

// The layer's name in every output (ASCII, as CAD programs of every
// language read layer names alike).
std::string_view sheetLayerName(SheetLayer layer);
// The layer's colour as a CAD colour index: the file keeps the CAD
// program's colours, the printed sheet is black with a grey grid.
int sheetLayerColourIndex(SheetLayer layer);

enum class LineDash { Solid, Dashed };

struct LineStyle {
    double weight = 0.18;  // mm of paper
    LineDash dash = LineDash::Solid;
};

enum class TextHAlign { Left, Center, Right };
// Baseline: the anchor is on the baseline; Middle: halfway up the text height.
enum class TextVAlign { Baseline, Middle };

// Texts are drawn narrowed to this share of their font's width, as drawing
// standards write texts (long imitation-Song style).
inline constexpr double kSheetTextWidthFactor = 0.7;

struct SheetText {
    std::string text;  // UTF-8
    PaperPoint at;     // the anchor the alignments refer to
    double height = 2.5;    // mm of paper
    double rotation = 0;    // degrees, counter-clockwise; 90 reads upwards
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Baseline;
};

// Where a sheet set is drawn to: the screen, a printer, a PDF or a DXF file.
// Every call gives paper millimetres; the sink only translates them.
class DrawingSink {
public:
    virtual ~DrawingSink() = default;
    // Sheet `index` of `count` (from 0) on paper of this size begins.
    virtual void beginSheet(int index, int count, double widthMm, double heightMm) = 0;
    virtual void polyline(SheetLayer layer, const LineStyle& style, std::span<const PaperPoint> points,
                          bool closed) = 0;
    virtual void circle(SheetLayer layer, const LineStyle& style, PaperPoint centre, double radius) = 0;
    // A filled triangle or convex quadrilateral (3 or 4 corners in order).
    virtual void fill(SheetLayer layer, std::span<const PaperPoint> corners) = 0;
    virtual void text(SheetLayer layer, const SheetText& text) = 0;
    virtual void endSheet() = 0;
};

}  // namespace talvenor
