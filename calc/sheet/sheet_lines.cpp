// The ground line, the design line and what marks the design line: the
// tangents' extension through each curve, BVC and EVC ticks, high and low points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

// Paper between two samples of a vertical curve: a parabola's chord of 1 mm
// strays from it by far less than a line's width.
constexpr double kCurveSampleMm = 1;
constexpr double kTickHalf = 2;         // mm above and below the line
constexpr double kExtremumSize = 1.8;   // the mark's height, mm

// The ground line within [from, to], a polyline for each run of ground:
// nothing is drawn across a gap.
std::vector<std::vector<ProfilePoint>> groundRuns(const GroundLine& ground, double from, double to)
{
    std::vector<std::vector<ProfilePoint>> runs(1);
    if (const auto at = ground.elevationAt(from))
        runs.back().push_back({from, *at});
    const auto& all = ground.points();
    auto it = std::upper_bound(all.begin(), all.end(), from, [](double c, const GroundPoint& p) { return c < p.chainage; });
    if (it != all.begin() && it != all.end() && ground.gapAfter(std::size_t(it - all.begin()) - 1))
        runs.back().clear();  // `from` is a gap's start: nothing runs on from it
    for (; it != all.end() && it->chainage < to; ++it) {
        runs.back().push_back({it->chainage, it->elevation});
        if (ground.gapAfter(std::size_t(it - all.begin())))
            runs.emplace_back();
    }
    // The last point taken is before `to` with no gap after it.
    if (const auto at = ground.elevationAt(to); at && !runs.back().empty())
        runs.back().push_back({to, *at});
    return runs;
}

std::vector<ProfilePoint> designPoints(const IndexedSheetSource& source, double from, double to,
                                       double metresPerSample)
{
    const VerticalAlignment& alignment = source.alignment();
    std::vector<double> chainages{from, to};
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    const auto [first, last] = source.pointsAround(from, to);
    for (std::size_t k = first; k < last; ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve()) {
            if (points[k].chainage > from && points[k].chainage < to)
                chainages.push_back(points[k].chainage);
            continue;
        }
        const double a = std::max(curve.bvc, from);
        const double b = std::min(curve.evc, to);
        if (!(a < b))
            continue;
        const int samples = std::max(1, int(std::ceil((b - a) / metresPerSample)));
        for (int s = 0; s <= samples; ++s)
            chainages.push_back(s == samples ? b : a + (b - a) * s / samples);
    }
    std::sort(chainages.begin(), chainages.end());
    chainages.erase(std::unique(chainages.begin(), chainages.end()), chainages.end());
    std::vector<ProfilePoint> line;
    line.reserve(chainages.size());
    for (double c : chainages)
        line.push_back({c, alignment.elevationAt(c)});
    return line;
}

void drawTick(SheetCanvas& canvas, double chainage, double elevation)
{
    if (!canvas.covers(chainage))
        return;
    const PaperPoint p = canvas.at(chainage, elevation);
    canvas.clippedPolyline(SheetLayer::CurveElements, kThinLine, {{p.x, p.y - kTickHalf}, {p.x, p.y + kTickHalf}},
                           canvas.drawingBox());
}

constexpr char kHighPointText[] = "最高点";
constexpr char kLowPointText[] = "最低点";

// A filled triangle with its apex on the point, above the line for a high
// point and below it for a low point, and its name beside it.
void drawExtremum(SheetCanvas& canvas, const CurveExtremum& extremum)
{
    if (!canvas.covers(extremum.chainage))
        return;
    const PaperPoint apex = canvas.at(extremum.chainage, extremum.elevation);
    const SheetBox box = canvas.drawingBox();
    if (apex.y < box.bottom || apex.y > box.top)
        return;
    const double side = extremum.high ? 1 : -1;
    const double half = kExtremumSize / 2;
    const PaperPoint corners[3] = {apex, {apex.x - half, apex.y + side * kExtremumSize},
                                   {apex.x + half, apex.y + side * kExtremumSize}};
    canvas.sink().fill(SheetLayer::CurveElements, corners);
    const double textY = extremum.high ? apex.y + kExtremumSize + 0.8 : apex.y - kExtremumSize - 0.8 - kFigureTextHeight;
    canvas.text(extremum.high ? kHighPointText : kLowPointText, {apex.x, textY}, kFigureTextHeight, TextHAlign::Center,
                TextVAlign::Baseline);
}

}  // namespace

double extremumLabelHalfWidth()
{
    return std::max(sheetTextWidth(kHighPointText, kFigureTextHeight), sheetTextWidth(kLowPointText, kFigureTextHeight))
           / 2;
}

void drawSheetLines(SheetCanvas& canvas, const IndexedSheetSource& source)
{
    const PlannedSheet& sheet = canvas.sheet();
    if (const GroundLine* ground = source.ground())
        for (const std::vector<ProfilePoint>& run : groundRuns(*ground, sheet.from, sheet.to))
            if (run.size() >= 2)
                canvas.profileLine(SheetLayer::GroundLine, kThinLine, run);

    const VerticalAlignment& alignment = source.alignment();
    const double metresPerSample = kCurveSampleMm / canvas.plan().scale.xPerMetre();
    canvas.profileLine(SheetLayer::DesignLine, kThickLine,
                       designPoints(source, sheet.from, sheet.to, metresPerSample));

    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    const auto [first, last] = source.pointsAround(sheet.from, sheet.to);
    for (std::size_t k = first; k < last; ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve() || curve.evc < sheet.from || curve.bvc > sheet.to)
            continue;
        canvas.profileLine(SheetLayer::CurveElements, kDashedLine,
                           {{curve.bvc, curve.bvcElevation},
                            {points[k].chainage, points[k].elevation},
                            {curve.evc, curve.evcElevation}});
        drawTick(canvas, curve.bvc, curve.bvcElevation);
        drawTick(canvas, curve.evc, curve.evcElevation);
        if (curve.extremum)
            drawExtremum(canvas, *curve.extremum);
    }
}

}  // namespace talvenor
