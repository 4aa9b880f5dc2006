#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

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

}  // namespace

BENCHMARK_MAIN();
