#include "calc/sheet/sheet_plan.h"

#include <algorithm>
#include <cmath>

#include "calc/exaggeration.h"
#include "calc/round_step.h"
#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_datums.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

// Room at the bottom of the drawing under the lowest line.
constexpr double kZoneBottomMargin = 6;  // mm
// Room at the top for the curve brackets, their figures and feature labels:
// this share of the drawing, within the bounds below.
constexpr double kZoneTopShare = 0.35;
constexpr double kZoneTopMin = 25, kZoneTopMax = 60;  // mm
// Datum breaks fall on multiples of the round step this much paper holds.
constexpr double kBreakStepPaper = 5;  // mm
// A datum step moves the ruler by a multiple of a round amount of at most
// this share of the zone's height, fine enough that some multiple brings a
// line that leaves the zone at one end back to the other half of it.
constexpr double kDatumUnitShare = 0.3;
// Chainages closer than this are one (the sheet ends).
constexpr double kChainageTolerance = 1e-6;  // m

double floorTo(double value, double step) { return std::floor(value / step + 1e-9) * step; }

// The round amount a datum step moves the ruler by: the largest value of
// the 1-2-5 series that is a whole number of ruler steps and at most a
// share of the zone (at least one ruler step), so that the new ruler reads
// in round figures as the first does.
double datumUnit(double rulerStep, double zoneMetres)
{
    double unit = rulerStep;
    for (double candidate = roundStep(rulerStep * 1.5); candidate <= zoneMetres * kDatumUnitShare;
         candidate = roundStep(candidate * 1.5)) {
        const double steps = candidate / rulerStep;
        if (std::abs(steps - std::round(steps)) < 1e-9)
            unit = candidate;
    }
    return unit;
}

// Where the sheet from `from` to `to` stands texts up through the drawing.
std::vector<LabelColumn> labelColumns(const IndexedSheetSource& source, double from, double to, double xPerMetre)
{
    std::vector<LabelColumn> columns;
    const VerticalAlignment& alignment = source.alignment();
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    const auto [first, last] = source.pointsAround(from, to);
    for (std::size_t k = first; k < last; ++k) {
        if (k > 0 && k + 1 < points.size() && points[k].chainage >= from && points[k].chainage <= to)
            columns.push_back({points[k].chainage, kUprightPairHalfWidth});
        if (const auto& extremum = curves[k].extremum; extremum && extremum->chainage >= from && extremum->chainage <= to)
            columns.push_back({extremum->chainage, extremumLabelHalfWidth()});
    }
    for (const RouteFeature* feature : source.featuresIn(from, to)) {
        const std::optional<double> at = featureLabelChainage(*feature, from, to, xPerMetre);
        if (at && *at >= alignment.startChainage() && *at <= alignment.endChainage())
            columns.push_back({*at, kUprightPairHalfWidth});
    }
    return columns;
}

}  // namespace

bool isSheetScale(double horizontalScale)
{
    return std::find(std::begin(kSheetScales), std::end(kSheetScales), horizontalScale) != std::end(kSheetScales);
}

bool isSheetExaggeration(int exaggeration)
{
    return std::find(kExaggerationFactors.begin(), kExaggerationFactors.end(), exaggeration)
           != kExaggerationFactors.end();
}

SheetScale sheetScale(const SheetSettings& settings)
{
    return {settings.horizontalScale, settings.horizontalScale / settings.exaggeration};
}

std::vector<ChainageRange> sheetChainages(double start, double end, double capacity, double overlap, int maxCount)
{
    std::vector<ChainageRange> ranges;
    if (!std::isfinite(start) || !std::isfinite(end) || !(capacity > 0) || !std::isfinite(capacity))
        return ranges;
    if (!(end > start)) {
        ranges.push_back({start, end});
        return ranges;
    }
    const double step = roundStep(capacity / 10);
    if (!(step > 0))
        return ranges;
    // Every sheet but the last covers at least capacity - step > capacity / 2,
    // so an overlap up to half the capacity still moves on.
    overlap = std::clamp(std::isfinite(overlap) ? overlap : 0.0, 0.0, capacity / 2);
    double from = start;
    while (int(ranges.size()) <= maxCount) {
        const double roundEnd = floorTo(from + capacity, step);
        if (roundEnd >= end - kChainageTolerance || from + capacity >= end) {
            ranges.push_back({from, end});
            break;
        }
        ranges.push_back({from, roundEnd});
        from = roundEnd - overlap;
    }
    return ranges;
}

double rulerStep(double verticalScale)
{
    return roundStep(10 * verticalScale / 1000);
}

LineZone lineZone(const SheetLayout& layout)
{
    const double height = layout.drawing.height();
    const double reserve = std::clamp(height * kZoneTopShare, kZoneTopMin, kZoneTopMax);
    return {layout.drawing.bottom + kZoneBottomMargin, layout.drawing.top - reserve};
}

SheetPlan planSheets(const IndexedSheetSource& source, const SheetSettings& settings)
{
    SheetPlan plan;
    plan.layout = sheetLayout(settings);
    plan.scale = sheetScale(settings);
    plan.zone = lineZone(plan.layout);
    if (!source.source().alignment)
        return plan;
    const double xPerMetre = plan.scale.xPerMetre();
    const double yPerMetre = plan.scale.yPerMetre();
    const double capacity = plan.layout.dataWidth() / xPerMetre;
    plan.rulerStep = rulerStep(plan.scale.vertical);
    plan.stationStep = roundStep(capacity / 10);
    const double breakStep = roundStep(kBreakStepPaper / xPerMetre);
    if (!std::isfinite(xPerMetre) || !std::isfinite(yPerMetre) || !(xPerMetre > 0) || !(yPerMetre > 0)
        || !(plan.rulerStep > 0) || !(plan.stationStep > 0) || !(breakStep > 0)) {
        plan.refusal = "图纸比例不可用：横向比例 1:" + formatFixed3(settings.horizontalScale) + "，竖向放大 "
                       + std::to_string(settings.exaggeration) + " 倍";
        return plan;
    }
    const VerticalAlignment& alignment = source.alignment();
    const std::vector<ChainageRange> ranges = sheetChainages(alignment.startChainage(), alignment.endChainage(),
                                                             capacity, settings.overlap);
    if (int(ranges.size()) > kMaxSheets) {
        plan.refusal = "按此比例和图幅需要超过 " + std::to_string(kMaxSheets)
                       + " 张图纸（上限）：请改用较小的横向比例或较大的图幅，或分段出图";
        return plan;
    }

    DatumRules rules;
    const double zoneMetres = (plan.zone.top - plan.zone.bottom) / yPerMetre;
    rules.zoneBottom = (plan.zone.bottom - plan.layout.drawing.bottom) / yPerMetre;
    rules.zoneHeight = zoneMetres;
    rules.rulerStep = plan.rulerStep;
    rules.datumUnit = plan.datumUnit = datumUnit(plan.rulerStep, zoneMetres);
    rules.breakStep = breakStep;
    rules.minSpacing = kMinBreakSpacing / xPerMetre;
    rules.rulerRoom = kBreakRulerRoom / xPerMetre;
    rules.xPerMetre = xPerMetre;
    plan.sheets.reserve(ranges.size());
    for (const ChainageRange& range : ranges) {
        SheetDatums datums = planDatums(source.elevations(), rules, range.from, range.to,
                                        labelColumns(source, range.from, range.to, xPerMetre));
        for (const ChainageRange& stretch : datums.unfitted)
            plan.unfitted.push_back({int(plan.sheets.size()), stretch.from, stretch.to});
        plan.sheets.push_back({range.from, range.to, std::move(datums.segments)});
    }
    if (!plan.unfitted.empty()) {
        // The steepest stretch takes its range over the readable distance
        // at this exaggeration: it fits at the factor that scales that down
        // to three quarters of the zone (the rest for the round datums).
        double steepest = 0;
        for (const UnfittedStretch& s : plan.unfitted) {
            const double to = std::min(s.to, s.from + rules.minSpacing);
            const ElevationRange r = source.elevations().range(s.from, to);
            steepest = std::max(steepest, (r.high - r.low) * yPerMetre);
        }
        const double zoneMm = plan.zone.top - plan.zone.bottom;
        const double fitting = double(settings.exaggeration) * zoneMm * 0.75 / steepest;
        for (int factor : kExaggerationFactors)
            if (factor < settings.exaggeration && factor <= fitting)
                plan.fittingExaggeration = factor;
    }
    return plan;
}

std::string sheetFitMessage(const SheetPlan& plan, const SheetSettings& settings)
{
    if (plan.unfitted.empty())
        return {};
    constexpr std::size_t kListed = 3;
    std::string where;
    for (std::size_t k = 0; k < plan.unfitted.size() && k < kListed; ++k) {
        const UnfittedStretch& s = plan.unfitted[k];
        if (!where.empty())
            where += "、";
        where += "第 " + std::to_string(s.sheet + 1) + " 张 " + formatStation(s.from) + "～" + formatStation(s.to);
    }
    if (plan.unfitted.size() > kListed)
        where += " 等 " + std::to_string(plan.unfitted.size()) + " 处";
    std::string message = "纵断面线坡度过陡，断高后仍画不进图中（" + where + "）：请减小竖向放大倍数（现为 "
                          + std::to_string(settings.exaggeration) + " 倍";
    if (plan.fittingExaggeration > 0)
        message += "，" + std::to_string(plan.fittingExaggeration) + " 倍可画下";
    return message + "）。";
}

}  // namespace talvenor
