#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "calc/design_check.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace {

using namespace talvenor;

// A hilly road: points `spacing` m apart with grades up to +-6 % and curves
// that take up to 40 % of the shorter neighbouring grade.
std::vector<AlignmentPoint> hillyPoints(std::size_t count, double spacing)
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> grade(-0.06, 0.06);
    std::uniform_real_distribution<double> share(0.1, 0.4);
    std::vector<AlignmentPoint> points;
    points.reserve(count);
    double z = 500;
    double previousGrade = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double g = grade(random);
        double radius = 0;
        if (k > 0 && k + 1 < count && g != previousGrade)
            radius = 2 * share(random) * spacing / std::fabs(g - previousGrade);
        points.push_back({double(k) * spacing, z, radius});
        z += g * spacing;
        previousGrade = g;
    }
    return points;
}

VerticalAlignment build(std::vector<AlignmentPoint> points)
{
    return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
}

void BM_SweepMillionChainages(benchmark::State& bench)
{
    const VerticalAlignment a = build(hillyPoints(10'000, 100));
    constexpr int kCount = 1'000'000;
    const double step = (a.endChainage() - a.startChainage()) / kCount;
    for (auto _ : bench) {
        AlignmentSweep sweep(a);
        double sum = 0;
        for (int k = 0; k < kCount; ++k)
            sum += sweep.evaluate(a.startChainage() + k * step).jGc;
        benchmark::DoNotOptimize(sum);
    }
    bench.SetItemsProcessed(bench.iterations() * kCount);
}
BENCHMARK(BM_SweepMillionChainages)->Unit(benchmark::kMillisecond);

void BM_StationTable100kmAt1m(benchmark::State& bench)
{
    const VerticalAlignment a = build(hillyPoints(201, 500));  // K0+000 to K100+000
    StationTableOptions options;
    options.interval = 1;
    std::size_t rows = 0;
    for (auto _ : bench) {
        const auto table = buildStationTable(a, options);
        rows = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    bench.counters["rows"] = double(rows);
}
BENCHMARK(BM_StationTable100kmAt1m)->Unit(benchmark::kMillisecond);

void BM_BuildAlignment10k(benchmark::State& bench)
{
    const auto points = hillyPoints(10'000, 100);
    for (auto _ : bench)
        benchmark::DoNotOptimize(VerticalAlignment::build(points));
}
BENCHMARK(BM_BuildAlignment10k)->Unit(benchmark::kMillisecond);

// The design check of 100,000 points (5,000 km at 50 m) with a ground line
// of 2,000,000 points (one every 2.5 m) standing a metre or two above it:
// grades gentle enough for the drainage check on every one, in cut all
// along. The check reads each ground point a bounded number of times.
void BM_CheckWithGroundLine(benchmark::State& bench)
{
    constexpr std::size_t kPoints = 100'000;
    constexpr double kSpacing = 50;
    constexpr std::size_t kGroundPoints = 2'000'000;
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> grade(-0.002, 0.002);
    std::vector<AlignmentPoint> points;
    points.reserve(kPoints);
    double z = 500;
    for (std::size_t k = 0; k < kPoints; ++k) {
        points.push_back({double(k) * kSpacing, z, k > 0 && k + 1 < kPoints ? 10000.0 : 0.0});
        z += grade(random) * kSpacing;
    }
    const VerticalAlignment a = build(std::move(points));
    const double step = (a.endChainage() - a.startChainage()) / double(kGroundPoints - 1);
    std::uniform_real_distribution<double> above(1, 2);
    std::vector<GroundPoint> ground;
    ground.reserve(kGroundPoints);
    AlignmentSweep sweep(a);
    for (std::size_t k = 0; k < kGroundPoints; ++k) {
        const double chainage = std::min(a.startChainage() + double(k) * step, a.endChainage());
        ground.push_back({chainage, sweep.evaluate(chainage).jGc + above(random)});
    }
    const GroundLine line(std::move(ground));
    std::size_t findings = 0;
    for (auto _ : bench) {
        findings = checkDesign(a, 80, &line).size();
        benchmark::DoNotOptimize(findings);
    }
    bench.counters["findings"] = double(findings);
}
BENCHMARK(BM_CheckWithGroundLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
