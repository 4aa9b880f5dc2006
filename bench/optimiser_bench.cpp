// The automatic grade line: a 10 km line at 20 m stations with 20 controls,
// a 50 km line with 100, and the sample job against its hand design. The
// counters give the proposal's cost, its lower bound and the gap between.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "calc/optimiser/grade_line_optimiser.h"
#include "calc/optimiser/grade_line_part.h"

using namespace talvenor;

namespace {

// Rolling ground (three waves and a random walk), deterministic, with
// controls every length/count metres: culverts over the low points, a
// clearance under a power line, bridges over 100 m.
GradeLineRequest rollingJob(double length, int controls)
{
    std::mt19937_64 random(20261213);
    std::normal_distribution<double> step(0, 0.15);
    std::vector<GroundPoint> ground;
    double walk = 0;
    for (double x = 0; x <= length + 1e-9; x += 20) {
        walk += step(random);
        ground.push_back({x, 200 + 15 * std::sin(x / 900) + 8 * std::sin(x / 370 + 1) + 3 * std::sin(x / 130 + 2) + walk});
    }
    GradeLineRequest r;
    r.ground = GroundLine(ground);
    for (int c = 0; c < controls; ++c) {
        RouteFeature f;
        f.station = std::round((c + 0.5) * length / controls / 10) * 10;
        const double g = *r.ground.elevationAt(f.station);
        switch (c % 3) {
        case 0:
            f.name = "涵洞";
            f.type = RouteFeatureType::Culvert;
            f.minElevation = g + 1.5;
            break;
        case 1:
            f.name = "高压线";
            f.maxElevation = g + 2;
            break;
        default:
            f.name = "桥梁";
            f.type = RouteFeatureType::Bridge;
            f.endStation = f.station + 100;
            f.minElevation = g + 4;
            break;
        }
        r.features.push_back(f);
    }
    return r;
}

void report(benchmark::State& state, const GradeLineResult& result)
{
    if (result.status != GradeLineResult::Status::Proposal) {
        state.SkipWithError(result.reason.c_str());
        return;
    }
    const GradeLineProposal& p = *result.proposal;
    state.counters["cost_yuan"] = p.earthwork.cost();
    state.counters["lower_bound_yuan"] = p.lowerBound;
    state.counters["gap_percent"] = (p.earthwork.cost() - p.lowerBound) / p.lowerBound * 100;
    state.counters["grade_changes"] = double(p.points.size() - 2);
}

void BM_RollingLine(benchmark::State& state)
{
    const GradeLineRequest request = rollingJob(double(state.range(0)), int(state.range(1)));
    GradeLineResult result;
    for (auto _ : state)
        result = optimiseGradeLine(request);
    report(state, result);
}
BENCHMARK(BM_RollingLine)->Args({10000, 20})->Args({50000, 100})->Unit(benchmark::kSecond)->Iterations(1);

// The sample job (docs/examples, 80 km/h) against the hand design beside it,
// costed on the same model.
void BM_SampleJob(benchmark::State& state)
{
    const double k[][2] = {{3200, 150.33}, {3250, 151.66}, {3300, 152.75}, {3350, 153.54}, {3400, 154.09}, {3450, 154.55},
                           {3500, 155.10}, {3550, 155.95}, {3600, 157.18}, {3650, 158.81}, {3700, 160.72}, {3750, 161.66},
                           {3800, 161.79}, {3850, 161.65}, {3900, 161.16}, {3950, 160.37}, {4000, 159.43}, {4050, 158.51},
                           {4100, 157.81}, {4150, 157.41}, {4200, 157.30}, {4250, 157.36}, {4300, 157.40}, {4350, 159.07},
                           {4400, 160.84}, {4450, 162.18}, {4500, 163.18}, {4550, 163.99}, {4600, 164.81}, {4650, 165.83},
                           {4700, 167.15}, {4750, 168.78}, {4800, 170.59}, {4850, 172.42}, {4900, 174.07}, {4950, 175.42},
                           {5000, 175.95}, {5050, 175.51}, {5100, 174.98}, {5150, 174.58}, {5200, 174.48}, {5250, 174.78},
                           {5300, 175.47}, {5350, 176.42}, {5400, 177.45}, {5450, 178.35}, {5500, 177.31}, {5550, 175.96},
                           {5600, 174.39}, {5650, 172.77}, {5700, 171.27}, {5750, 170.06}, {5800, 169.22}, {5850, 168.71},
                           {5900, 168.40}, {5950, 168.07}, {6000, 167.53}, {6050, 166.63}, {6100, 165.35}, {6150, 164.39},
                           {6200, 163.70}, {6250, 163.06}, {6300, 162.64}, {6350, 162.50}, {6400, 162.62}, {6450, 162.86},
                           {6500, 163.02}, {6550, 162.93}, {6600, 162.47}, {6650, 161.61}, {6700, 160.48}, {6750, 160.43},
                           {6800, 160.50}, {6850, 160.84}, {6900, 161.54}, {6950, 162.57}, {7000, 163.79}, {7050, 165.02},
                           {7100, 166.08}, {7150, 166.85}, {7200, 167.34}, {7250, 167.63}, {7300, 166.69}, {7350, 165.63},
                           {7400, 164.91}, {7450, 164.62}, {7500, 164.68}, {7550, 164.94}, {7600, 165.21}, {7650, 165.29},
                           {7700, 165.06}, {7750, 164.51}, {7800, 163.73}, {7850, 163.08}, {7900, 163.28}, {7950, 163.76},
                           {8000, 164.56}, {8050, 165.61}, {8100, 166.77}, {8150, 167.81}, {8200, 168.57}, {8250, 168.92},
                           {8300, 168.87}, {8350, 168.54}};
    GradeLineRequest r;
    std::vector<GroundPoint> ground;
    for (const auto& p : k)
        ground.push_back({p[0], p[1]});
    r.ground = GroundLine(ground);
    auto feature = [&](const char* name, double station, std::optional<double> low, std::optional<double> high,
                       std::optional<double> end) {
        RouteFeature f;
        f.name = name;
        f.station = station;
        f.minElevation = low;
        f.maxElevation = high;
        f.endStation = end;
        r.features.push_back(f);
    };
    // docs/examples/controls_80kmh.csv
    feature("跨河大桥", 3900, 158.5, std::nullopt, 4020);
    feature("K4+650 盖板涵", 4650, 164.8, std::nullopt, std::nullopt);
    feature("上跨高压线", 5820, std::nullopt, 172.0, std::nullopt);
    feature("百年一遇洪水位", 6420, 160.5, std::nullopt, std::nullopt);
    GradeLineResult result;
    for (auto _ : state)
        result = optimiseGradeLine(r);
    report(state, result);
    // docs/examples/alignment_80kmh.csv
    const auto hand = std::get<VerticalAlignment>(VerticalAlignment::build(
        {{3200, 152.4, 0}, {3720, 163.32, 8000}, {4310, 155.06, 6000}, {4980, 176.5, 12000}, {5450, 180.26, 9000},
         {6120, 162.84, 10000}, {6700, 159.94, 8000}, {7260, 170.58, 10000}, {7840, 163.62, 12000}, {8350, 166.68, 0}}));
    GradeLineCostModel model;
    makeCostModel(r, model);
    const std::optional<EarthworkQuantities> handCost = model.model->quantities(model.model->heights(hand));
    if (handCost && result.proposal) {
        state.counters["hand_design_yuan"] = handCost->cost();
        state.counters["saving_percent"] = (1 - result.proposal->earthwork.cost() / handCost->cost()) * 100;
    }
}
BENCHMARK(BM_SampleJob)->Unit(benchmark::kSecond)->Iterations(1);

// What 自动拉坡 in the window does for a 10 km job with a design line (a
// straight line from end to end, points every 250 m): the proposal, spliced into the line, with
// the current design's and the proposal's earthwork and mass-haul diagrams;
// the whole line (0) or its middle 4 km with the rest kept (1), points free
// to move or (2) only their elevations.
void BM_WindowProposal(benchmark::State& state)
{
    const GradeLineRequest rolling = rollingJob(10000, 20);
    Job job;
    job.ground = rolling.ground;
    job.features = rolling.features;
    std::vector<AlignmentPoint> points;
    for (double x = 0; x <= 10000; x += 250)
        points.push_back({x, *job.ground.elevationAt(0) + (*job.ground.elevationAt(10000) - *job.ground.elevationAt(0)) * x / 10000,
                          x == 0 || x == 10000 ? 0.0 : 20000.0});
    job.points = points;
    const auto current = std::get<VerticalAlignment>(VerticalAlignment::build(points));
    GradeLineOptions options;
    if (state.range(0) == 1) {
        options.from = 3000;
        options.to = 7000;
    }
    options.keepStations = state.range(0) == 2;
    const GradeLineRequest request = std::get<GradeLineRequest>(jobGradeLineRequest(job, &current, options));
    GradeLineOutcome outcome;
    for (auto _ : state)
        outcome = proposeForJob(request, &current);
    report(state, outcome.result);
    if (outcome.current)
        state.counters["current_design_yuan"] = outcome.current->cost();
}
BENCHMARK(BM_WindowProposal)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
