#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/sheet/drawing_sink.h"
#include "calc/sheet/sheet_plan.h"
#include "calc/sheet/sheet_text.h"

namespace talvenor {

// A point of the profile: chainage and elevation, m.
struct ProfilePoint {
    double chainage = 0;
    double elevation = 0;
};

// One sheet of a plan being drawn: profile coordinates to paper, and the
// drawing calls the sheet's parts share.
class SheetCanvas {
public:
    SheetCanvas(const SheetPlan& plan, std::size_t index, DrawingSink& sink)
        : plan_(plan), sheet_(plan.sheets[index]), sink_(sink)
    {
    }

    const SheetPlan& plan() const { return plan_; }
    const SheetLayout& layout() const { return plan_.layout; }
    const PlannedSheet& sheet() const { return sheet_; }
    DrawingSink& sink() { return sink_; }

    double x(double chainage) const { return plan_.x(sheet_, chainage); }
    bool covers(double chainage) const { return chainage >= sheet_.from && chainage <= sheet_.to; }
    // The datum segment a chainage is drawn in (the first of two at a break).
    const DatumSegment& segmentAt(double chainage) const;
    double y(double chainage, double elevation) const { return plan_.y(segmentAt(chainage), elevation); }
    PaperPoint at(double chainage, double elevation) const { return {x(chainage), y(chainage, elevation)}; }
    // The drawing area between the first and last chainage of the sheet.
    SheetBox drawingBox() const;

    void line(SheetLayer layer, const LineStyle& style, PaperPoint a, PaperPoint b);
    void polyline(SheetLayer layer, const LineStyle& style, const std::vector<PaperPoint>& points,
                  bool closed = false);
    // The parts of a polyline inside a box.
    void clippedPolyline(SheetLayer layer, const LineStyle& style, const std::vector<PaperPoint>& points,
                         const SheetBox& box);
    // A profile line (chainages not decreasing) in the drawing: each datum
    // segment's part at its own datum, clipped to the drawing.
    void profileLine(SheetLayer layer, const LineStyle& style, const std::vector<ProfilePoint>& points);
    void text(const SheetText& text) { sink_.text(SheetLayer::Text, text); }
    void text(std::string content, PaperPoint at, double height, TextHAlign h, TextVAlign v,
              double rotation = 0);

private:
    const SheetPlan& plan_;
    const PlannedSheet& sheet_;
    DrawingSink& sink_;
};

// Line weights, mm: the thick and thin lines of drawing standards.
inline constexpr LineStyle kThickLine{0.5, LineDash::Solid};
inline constexpr LineStyle kMediumLine{0.35, LineDash::Solid};
inline constexpr LineStyle kThinLine{0.18, LineDash::Solid};
inline constexpr LineStyle kFineLine{0.09, LineDash::Solid};
inline constexpr LineStyle kDashedLine{0.18, LineDash::Dashed};

// The parts of a sheet, in the order they are drawn.
void drawSheetFrame(SheetCanvas& canvas, const SheetSettings& settings, int index, int count);
void drawSheetGrid(SheetCanvas& canvas);
void drawSheetLines(SheetCanvas& canvas, const IndexedSheetSource& source);
void drawSheetCurves(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings);
void drawSheetFeatures(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings);
void drawSheetChainBreaks(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings);
void drawSheetBands(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings);

// The texts that stand up through the drawing, which datum steps keep
// clear of: a grade change point's station and elevation and a feature's
// name and station stand either side of their line, this far from it at most;
inline constexpr double kUprightGap = 0.8;  // mm between the line and each text
inline constexpr double kUprightPairHalfWidth = kUprightGap + 1.17 * kFigureTextHeight;  // ideographs' height
// a high or low point's name is centred on it, half this wide;
double extremumLabelHalfWidth();
// a feature's label stands at this chainage of a sheet from `from` to `to`
// drawn at `xPerMetre`: the middle of its span, or where that is off the
// sheet, inside the sheet's end by the label's width (clear of the ruler
// there); none where the span does not reach that far into the sheet.
std::optional<double> featureLabelChainage(const RouteFeature& feature, double from, double to, double xPerMetre);

}  // namespace talvenor
