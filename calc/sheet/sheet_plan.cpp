#include "calc/sheet/sheet_plan.h"

#include <algorithm>
#include <cmath>

#include "calc/elevation_range.h"
#include "calc/exaggeration.h"
#include "calc/round_step.h"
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
// Chainages closer than this are one (the sheet ends, the breaks).
constexpr double kChainageTolerance = 1e-6;  // m

double floorTo(double value, double step) { return std::floor(value / step + 1e-9) * step; }
double ceilTo(double value, double step) { return std::ceil(value / step - 1e-9) * step; }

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

std::vector<ChainageRange> sheetChainages(double start, double end, double capacity, double overlap)
{
    std::vector<ChainageRange> ranges;
    if (!std::isfinite(start) || !std::isfinite(end) || !(capacity > 0) || !std::isfinite(capacity))
        return ranges;
    if (!(end > start)) {
        ranges.push_back({start, end});
        return ranges;
    }
    const double step = roundStep(capacity / 10);
    // Every sheet but the last covers at least capacity - step > capacity / 2,
    // so an overlap up to half the capacity still moves on.
    overlap = std::clamp(std::isfinite(overlap) ? overlap : 0.0, 0.0, capacity / 2);
    double from = start;
    while (true) {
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

std::vector<DatumSegment> datumSegments(const SheetSource& source, double from, double to, double zoneMetres,
                                        double bottomMarginMetres, double step, double breakStep)
{
    const VerticalAlignment& alignment = *source.alignment;
    const GroundLine* ground = source.ground && !source.ground->empty() ? source.ground : nullptr;
    // Rounding the datum down to the step may cost up to a step of the zone.
    const double fitting = std::max(zoneMetres - step, zoneMetres / 2);
    auto range = [&](double a, double b) { return elevationRange(alignment, ground, a, b); };
    auto fits = [&](double a, double b) {
        const ElevationRange r = range(a, b);
        return r.high - r.low <= fitting;
    };
    auto datumFor = [&](const ElevationRange& r) {
        double datum = floorTo((r.low + r.high) / 2 - zoneMetres / 2 - bottomMarginMetres, step);
        const double lowest = r.high - zoneMetres - bottomMarginMetres;  // the top still fits
        const double highest = r.low - bottomMarginMetres;                // the bottom still fits
        if (r.high - r.low <= zoneMetres) {
            if (datum < lowest)
                datum = ceilTo(lowest, step);
            if (datum > highest)
                datum = floorTo(highest, step);
        }
        return datum;
    };

    std::vector<DatumSegment> segments;
    double start = from;
    while (true) {
        double end = to;
        if (!fits(start, to)) {
            // The breaks that may end this segment: multiples of breakStep after start.
            const double first = floorTo(start, breakStep) + breakStep;
            const double last = ceilTo(to, breakStep) - breakStep;
            if (first > last + kChainageTolerance) {
                end = to;
            } else if (!fits(start, first)) {
                end = first;  // too steep even for one step: drawn clipped
            } else {
                // The farthest break that still fits; the fit only shrinks as it goes on.
                long long lo = 0;
                long long hi = std::llround((last - first) / breakStep);
                while (lo < hi) {
                    const long long mid = (lo + hi + 1) / 2;
                    if (fits(start, first + double(mid) * breakStep))
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                end = first + double(lo) * breakStep;
            }
        }
        segments.push_back({start, end, datumFor(range(start, end))});
        if (end >= to - kChainageTolerance) {
            segments.back().to = to;
            break;
        }
        start = end;
    }
    return segments;
}

SheetPlan planSheets(const SheetSource& source, const SheetSettings& settings)
{
    SheetPlan plan;
    plan.layout = sheetLayout(settings);
    plan.scale = sheetScale(settings);
    plan.zone = lineZone(plan.layout);
    if (!source.alignment || !(plan.scale.horizontal > 0) || !(plan.scale.vertical > 0)
        || !std::isfinite(plan.scale.horizontal) || !std::isfinite(plan.scale.vertical))
        return plan;
    plan.rulerStep = rulerStep(plan.scale.vertical);
    const double capacity = plan.layout.dataWidth() / plan.scale.xPerMetre();
    plan.stationStep = roundStep(capacity / 10);
    const double zoneMetres = (plan.zone.top - plan.zone.bottom) / plan.scale.yPerMetre();
    const double bottomMargin = (plan.zone.bottom - plan.layout.drawing.bottom) / plan.scale.yPerMetre();
    const double breakStep = roundStep(kBreakStepPaper / plan.scale.xPerMetre());
    for (const ChainageRange& range :
         sheetChainages(source.alignment->startChainage(), source.alignment->endChainage(), capacity,
                        settings.overlap)) {
        PlannedSheet sheet{range.from, range.to, {}};
        sheet.datums = datumSegments(source, range.from, range.to, zoneMetres, bottomMargin, plan.rulerStep,
                                     breakStep);
        plan.sheets.push_back(std::move(sheet));
    }
    return plan;
}

}  // namespace talvenor
