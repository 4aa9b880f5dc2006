// The 直线及平曲线 band as designers draw it.
#include <algorithm>
#include <string>
#include <vector>

#include "calc/angle_text.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/sheet/sheet_canvas.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

// How far a curve's step stands from the straight: this share of the half band.
constexpr double kStepShare = 0.7;

std::string curveLabel(const HorizontalAlignment& plan, std::size_t k)
{
    const PlanCurve& c = plan.curves()[k];
    return plan.pointName(k) + " α=" + (c.turn == Turn::Left ? "左" : "右") + formatAngle(c.deflection);
}

std::string curveFigures(const HorizontalAlignment& plan, std::size_t k)
{
    const IntersectionPoint& p = plan.points()[k];
    std::string text = "R=" + formatFixed3(p.radius);
    if (p.spiralIn == p.spiralOut)
        text += " Ls=" + formatFixed3(p.spiralIn);
    else
        text += " Ls1=" + formatFixed3(p.spiralIn) + " Ls2=" + formatFixed3(p.spiralOut);
    return text;
}

}  // namespace

void drawPlanBand(SheetCanvas& canvas, const HorizontalAlignment& plan, const SheetBox& box)
{
    const PlannedSheet& sheet = canvas.sheet();
    const double mid = (box.bottom + box.top) / 2;
    const double half = (box.top - box.bottom) / 2;
    const double from = std::max(sheet.from, plan.startStation());
    const double to = std::min(sheet.to, plan.endStation());
    if (!(from < to))
        return;
    // The line: the straight, stepping up or down over each curve.
    std::vector<PaperPoint> line{{canvas.x(from), mid}};
    std::vector<std::size_t> shown;
    for (std::size_t k = 1; k + 1 < plan.points().size(); ++k) {
        const PlanCurve& c = plan.curves()[k];
        if (!c.hasCurve() || c.hz < from || c.zh > to)
            continue;
        const double level = mid + (c.turn == Turn::Right ? 1 : -1) * kStepShare * half;
        for (PaperPoint p : {PaperPoint{canvas.x(c.zh), mid}, PaperPoint{canvas.x(c.hy), level},
                             PaperPoint{canvas.x(c.yh), level}, PaperPoint{canvas.x(c.hz), mid}})
            line.push_back(p);
        shown.push_back(k);
    }
    line.push_back({canvas.x(to), mid});
    SheetBox clip = box;
    clip.left = canvas.x(sheet.from);
    clip.right = canvas.x(sheet.to);
    canvas.clippedPolyline(SheetLayer::Bands, kMediumLine, line, clip);
    // Each curve's labels on the side of the straight away from its step,
    // at its middle where that is on the sheet, else in its part there.
    const double textHeight = std::min(kFigureTextHeight, half * 0.4);
    for (std::size_t k : shown) {
        const PlanCurve& c = plan.curves()[k];
        const double a = std::max(c.zh, sheet.from);
        const double b = std::min(c.hz, sheet.to);
        const double at = c.qz >= sheet.from && c.qz <= sheet.to ? c.qz : (a + b) / 2;
        const double side = c.turn == Turn::Right ? -1 : 1;
        const double first = mid + side * half * 0.3;
        const double second = mid + side * half * 0.72;
        const double x = canvas.x(at);
        canvas.text(curveLabel(plan, k), {x, side < 0 ? first : second}, textHeight, TextHAlign::Center,
                    TextVAlign::Middle);
        canvas.text(curveFigures(plan, k), {x, side < 0 ? second : first}, textHeight, TextHAlign::Center,
                    TextVAlign::Middle);
    }
}

}  // namespace talvenor
