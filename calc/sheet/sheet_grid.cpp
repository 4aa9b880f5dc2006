// The light grid and the elevation rulers (标尺), with a ruler at each datum
// break (断高).
#include <cmath>

#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

constexpr double kRulerWidth = 2;  // mm
constexpr double kRulerLabelGap = 1.5;  // clear of a text standing at the sheet's first chainage

// A ruler whose bar runs up the drawing from its bottom edge at `barLeft`
// as far as `top`, blocks of one step filled and empty in turn, each step's
// elevation written left of the bar (or right of it).
void drawRuler(SheetCanvas& canvas, const DatumSegment& segment, double barLeft, double top, bool labelsLeft)
{
    const SheetPlan& plan = canvas.plan();
    const SheetBox& drawing = canvas.layout().drawing;
    const double stepMm = plan.rulerStep * plan.scale.yPerMetre();
    const int steps = int(std::floor((top - drawing.bottom) / stepMm));
    const double barRight = barLeft + kRulerWidth;
    for (int k = 0; k < steps; ++k) {
        const double bottom = drawing.bottom + k * stepMm;
        const double top = bottom + stepMm;
        if (k % 2 == 0) {
            const PaperPoint corners[4] = {{barLeft, bottom}, {barRight, bottom}, {barRight, top}, {barLeft, top}};
            canvas.sink().fill(SheetLayer::Frame, corners);
        }
    }
    const double barTop = drawing.bottom + steps * stepMm;
    canvas.polyline(SheetLayer::Frame, kThinLine,
                    {{barLeft, drawing.bottom}, {barRight, drawing.bottom}, {barRight, barTop}, {barLeft, barTop}},
                    true);
    // The bottom tick's elevation would sit on the bands' edge: the datum
    // reads from the next.
    for (int k = 1; k <= steps; ++k) {
        const double y = drawing.bottom + k * stepMm;
        const double elevation = segment.datum + k * plan.rulerStep;
        if (labelsLeft)
            canvas.text(roundedDecimal(elevation).trimmedText(), {barLeft - kRulerLabelGap, y}, kFigureTextHeight, TextHAlign::Right,
                        TextVAlign::Middle);
        else
            canvas.text(roundedDecimal(elevation).trimmedText(), {barRight + kRulerLabelGap, y}, kFigureTextHeight, TextHAlign::Left,
                        TextVAlign::Middle);
    }
}

}  // namespace

void drawSheetGrid(SheetCanvas& canvas)
{
    const SheetPlan& plan = canvas.plan();
    const PlannedSheet& sheet = canvas.sheet();
    const SheetBox& drawing = canvas.layout().drawing;

    // Upright lines at the round stations, through the drawing.
    const double step = plan.stationStep;
    for (double k = std::ceil(sheet.from / step - 1e-9); k * step <= sheet.to + 1e-9; ++k) {
        const double x = canvas.x(k * step);
        canvas.line(SheetLayer::Grid, kFineLine, {x, drawing.bottom}, {x, drawing.top});
    }
    // Level lines at each ruler step, in each datum segment.
    const double stepMm = plan.rulerStep * plan.scale.yPerMetre();
    for (const DatumSegment& segment : sheet.datums) {
        const double left = canvas.x(segment.from);
        const double right = canvas.x(segment.to);
        for (double y = drawing.bottom + stepMm; y < drawing.top - 1e-9; y += stepMm)
            canvas.line(SheetLayer::Grid, kFineLine, {left, y}, {right, y});
    }

    // The sheet's ruler left of the first chainage; at each break an upright
    // line and the new datum's ruler right of it; each as high as the lines
    // may run, under the curves' and features' texts.
    const double breakTop = plan.zone.top + kFigureTextHeight;
    drawRuler(canvas, sheet.datums.front(), canvas.layout().dataLeft - kRulerWidth, breakTop, true);
    for (std::size_t k = 1; k < sheet.datums.size(); ++k) {
        const double x = canvas.x(sheet.datums[k].from);
        canvas.line(SheetLayer::Frame, kMediumLine, {x, drawing.bottom}, {x, breakTop});
        drawRuler(canvas, sheet.datums[k], x, breakTop, false);
    }
}

}  // namespace talvenor
