#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "calc/plan/horizontal_alignment.h"
#include "calc/plan/plan_tables.h"
#include "winding_road.h"

namespace {

using namespace talvenor;

HorizontalAlignment route()
{
    auto built = HorizontalAlignment::build(windingRoad());
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&built)) {
        std::fprintf(stderr, "%s\n", problems->front().message.c_str());
        std::abort();
    }
    return std::get<HorizontalAlignment>(std::move(built));
}

// The 逐桩坐标表 of the road at 1 m: every station's coordinates and azimuth.
void BM_CoordinateTable100kmAt1m(benchmark::State& bench)
{
    const HorizontalAlignment a = route();
    CoordinateTableOptions options;
    options.interval = 1;
    std::size_t rows = 0;
    for (auto _ : bench) {
        const std::vector<CoordinateRow> table = buildCoordinateTable(a, options);
        rows = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    bench.counters["rows"] = double(rows);
    bench.counters["km"] = (a.endStation() - a.startStation()) / 1000;
    bench.SetItemsProcessed(bench.iterations() * std::int64_t(rows));
}
BENCHMARK(BM_CoordinateTable100kmAt1m)->Unit(benchmark::kMillisecond);

// The same table with every cell as it is printed (station, figures, 度分秒).
void BM_CoordinateTableCells100kmAt1m(benchmark::State& bench)
{
    const HorizontalAlignment a = route();
    CoordinateTableOptions options;
    options.interval = 1;
    for (auto _ : bench) {
        const std::vector<CoordinateRow> table = buildCoordinateTable(a, options);
        const ReportRows cells = coordinateTableRows(table);
        std::vector<ReportCell> row;
        std::size_t characters = 0;
        for (std::size_t k = 0; k < cells.count; ++k) {
            cells.fill(k, row);
            characters += std::get<std::string>(row[0]).size() + std::get<std::string>(row[3]).size();
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_CoordinateTableCells100kmAt1m)->Unit(benchmark::kMillisecond);

// The route itself from its 202 points, and its 直线、曲线及转角表.
void BM_BuildRouteAndCurveTable(benchmark::State& bench)
{
    const PlanLayout plan = windingRoad();
    for (auto _ : bench) {
        auto built = HorizontalAlignment::build(plan);
        const ReportTable table = planCurveTableReport(std::get<HorizontalAlignment>(built));
        benchmark::DoNotOptimize(table.rows.data());
    }
}
BENCHMARK(BM_BuildRouteAndCurveTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
