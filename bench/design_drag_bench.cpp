// One step of a drag on a 1,000-point profile (100 km) with its station
// table at 1 m (about 100,000 rows), a ground line, 200 controls and the
// earthwork totals: everything but the painting that follows a move of the
// pointer. The goal is a step well within a 16 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calc/design_check.h"
#include "calc/earthwork.h"
#include "calc/exact_figures.h"
#include "calc/point_readout.h"
#include "calc/profile_edits.h"
#include "calc/station_rows_update.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace {

using namespace talvenor;

constexpr int kPoints = 1000;
constexpr double kSpacing = 100;  // m between grade change points

// Grades of about 1 % that change sign at every point, R 3000 m: tangents of
// at most 45 m, so curves 100 m apart never overlap while a point moves a few
// metres.
std::vector<AlignmentPoint> rollingPoints()
{
    std::vector<AlignmentPoint> points;
    double elevation = 100;
    for (int k = 0; k < kPoints; ++k) {
        const double radius = k == 0 || k == kPoints - 1 ? 0 : 3000;
        points.push_back({k * kSpacing, elevation, radius});
        const double grade = (k % 2 ? 0.01 : -0.01) + ((k * 7) % 5 - 2) * 0.001;
        elevation += grade * kSpacing;
    }
    return points;
}

GroundLine groundUnder(const VerticalAlignment& a)
{
    std::vector<GroundPoint> points;
    for (double c = a.startChainage(); c <= a.endChainage(); c += 25)
        points.push_back({c, a.elevationAt(c) + 1.5 * std::sin(c / 180)});
    return GroundLine(std::move(points));
}

RouteFeatures controls()
{
    RouteFeatures features;
    for (int k = 0; k < 200; ++k) {
        RouteFeature f;
        f.type = k % 4 == 0 ? RouteFeatureType::Bridge : RouteFeatureType::Culvert;
        f.station = 250 + k * 495.0;
        if (f.type == RouteFeatureType::Bridge)
            f.endStation = f.station + 120;
        f.minElevation = 80;
        features.push_back(f);
    }
    return features;
}

VerticalAlignment build(std::vector<AlignmentPoint> points)
{
    return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
}

void BM_DragStep(benchmark::State& state)
{
    const StationTableOptions options{{}, {}, 1};
    std::vector<AlignmentPoint> points = rollingPoints();
    VerticalAlignment shown = build(points);
    const GroundLine ground = groundUnder(shown);
    const RouteFeatures features = controls();
    std::vector<StationRow> rows = buildStationTable(shown, options, &ground);
    EarthworkEstimate earthwork(ProfileFigures(shown, &ground), rows, EarthworkTemplate{});
    const SnapSettings snap{true, 1, 0.0001};

    const std::size_t dragged = kPoints / 2;
    const AlignmentPoint start = points[dragged];
    int step = 0;
    std::size_t findings = 0;
    for (auto _ : state) {
        // The pointer moves between two places a few metres apart.
        const double offset = ++step % 2 ? 3.4 : -2.6;
        PointsEdit edit = movePoint(points, dragged, start.chainage + offset, start.elevation + offset * 0.05, snap);
        if (!edit.done()) {
            state.SkipWithError(edit.refusal.c_str());
            break;
        }
        VerticalAlignment moved = build(std::move(edit.points));
        std::optional<StationRowsSplice> splice = stationRowsAfterEdit(rows, shown, moved, options, &ground);
        if (!splice) {
            state.SkipWithError("the station table could not be spliced");
            break;
        }
        const auto at = rows.begin() + splice->first;
        rows.erase(at, at + splice->removeCount);
        rows.insert(rows.begin() + splice->first, splice->rows.begin(), splice->rows.end());
        earthwork.applyStationSplice(ProfileFigures(moved, &ground), *splice);
        findings = checkDesign(moved, 80, features).size();
        const PointReadout readout = pointReadout(moved, dragged, &ground);
        benchmark::DoNotOptimize(readout);
        benchmark::DoNotOptimize(earthwork.balance());
        points = moved.points();
        shown = std::move(moved);
    }
    state.counters["stations"] = double(rows.size());
    state.counters["findings"] = double(findings);
    state.counters["fill_m3"] = earthwork.fillTotal();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// For comparison: the earthwork of the whole table built afresh.
void BM_WholeEarthwork(benchmark::State& state)
{
    const VerticalAlignment a = build(rollingPoints());
    const GroundLine ground = groundUnder(a);
    const std::vector<StationRow> rows = buildStationTable(a, StationTableOptions{{}, {}, 1}, &ground);
    for (auto _ : state) {
        EarthworkEstimate estimate(ProfileFigures(a, &ground), rows, EarthworkTemplate{});
        benchmark::DoNotOptimize(estimate.balance());
    }
    state.counters["stations"] = double(rows.size());
}
BENCHMARK(BM_WholeEarthwork)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
