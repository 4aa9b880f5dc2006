#pragma once

#include <string_view>
#include <vector>

#include "calc/job.h"

namespace talvenor {

// A rectangle on a sheet, mm of paper from the lower left corner, y up.
struct SheetBox {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

// The data bands under the drawing.
enum class SheetBand {
    HorizontalAlignment,  // 直线及平曲线
    Stations,             // 里程桩号
    Ground,               // 地面高程
    Design,               // 设计高程
    FillCut,              // 填挖高度
    Fill,                 // 填高
    Cut,                  // 挖深
    GradeLength,          // 坡度/坡长
    VerticalCurves,       // 竖曲线
    Geology,              // 地质概况
};

// The band's name as its title cell writes it, one line or two.
std::vector<std::string_view> sheetBandTitle(SheetBand band);

struct BandSlot {
    SheetBand band = SheetBand::Stations;
    SheetBox box;  // from the frame's left edge to its right edge
};

// Where everything of a sheet goes, the same on every sheet of a set.
struct SheetLayout {
    double paperWidth = 0;   // mm, landscape
    double paperHeight = 0;
    SheetBox frame;          // the drawing frame (图框) inside the margins
    SheetBox titleBlock;     // along the frame's bottom edge
    std::vector<BandSlot> bands;  // from the bottom up, on the title block
    SheetBox drawing;        // above the bands, from the frame's left to its right edge
    // The band titles' column ends here; the first elevation ruler is
    // between it and dataLeft.
    double titleRight = 0;
    // The chainages run from dataLeft to dataRight, in the drawing and in
    // the bands.
    double dataLeft = 0;
    double dataRight = 0;
    double dataWidth() const { return dataRight - dataLeft; }
    const BandSlot* band(SheetBand which) const;
};

// Paper sizes, landscape, mm.
double paperWidth(SheetPaper paper);
double paperHeight(SheetPaper paper);

// The layout for these settings: the bands the settings choose (直线及平曲线
// unless left out, 竖曲线 when the curves go there, 填高 and 挖深 or one
// 填挖高度 band, 地质概况 only with notes).
SheetLayout sheetLayout(const SheetSettings& settings);

// Binding margin on the left and the margin elsewhere, as drawing standards
// set them for each paper size.
inline constexpr double kBindingMargin = 25;
double paperMargin(SheetPaper paper);
inline constexpr double kTitleBlockHeight = 14;     // two rows of 7 mm
inline constexpr double kBandTitleWidth = 24;       // the band titles' column
inline constexpr double kDataLeftMargin = 4;        // from the titles' column to the first chainage
inline constexpr double kDataRightMargin = 6;       // after the last chainage, before the frame

}  // namespace talvenor
