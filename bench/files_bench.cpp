// File benchmarks: the station table of a 100 km alignment at 1 m written as
// CSV, against a bare std::to_chars loop writing as many rows, and a
// 10,000-point alignment CSV read.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>

#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "files/alignment_csv.h"
#include "files/table_export.h"

using namespace talvenor;

namespace {

// Points `spacing` metres apart with grades between -4 % and +4 % and curves
// that fit between their neighbours, from a fixed seed.
std::vector<AlignmentPoint> sampleAlignment(int count, double spacing)
{
    std::mt19937 random(20240607);
    std::uniform_real_distribution<double> grade(-0.04, 0.04);
    std::vector<AlignmentPoint> points;
    double z = 300;
    for (int k = 0; k < count; ++k) {
        points.push_back({k * spacing + 0.125 * (k % 3), z, 0});
        z += grade(random) * spacing;
    }
    for (int k = 1; k + 1 < count; ++k) {
        const double gIn = (points[k].elevation - points[k - 1].elevation) / (points[k].chainage - points[k - 1].chainage);
        const double gOut = (points[k + 1].elevation - points[k].elevation) / (points[k + 1].chainage - points[k].chainage);
        points[k].radius = std::min(20000.0, std::floor(0.8 * spacing / std::abs(gOut - gIn)));
    }
    return points;
}

VerticalAlignment build(std::vector<AlignmentPoint> points)
{
    auto built = VerticalAlignment::build(std::move(points));
    return std::get<VerticalAlignment>(std::move(built));
}

}  // namespace

static void BM_StationTableCsv100kmAt1m(benchmark::State& state)
{
    const VerticalAlignment alignment = build(sampleAlignment(201, 500));
    StationTableOptions options;
    options.interval = 1;
    const ReportTable table = stationTableReport(alignment, buildStationTable(alignment, options), nullptr);
    for (auto _ : state) {
        QByteArray csv = tableCsv(table, true);
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["rows"] = double(table.rows.size());
}
BENCHMARK(BM_StationTableCsv100kmAt1m)->Unit(benchmark::kMillisecond);

// The whole way from station rows to CSV bytes, as the tool writes a table:
// every figure exact, and text through the one formatter.
static void BM_StationRowsToCsv100kmAt1m(benchmark::State& state)
{
    const VerticalAlignment alignment = build(sampleAlignment(201, 500));
    StationTableOptions options;
    options.interval = 1;
    const std::vector<StationRow> rows = buildStationTable(alignment, options);
    for (auto _ : state) {
        const ProfileFigures figures(alignment);
        QByteArray csv = tableCsv(stationTableRows(figures, rows), true);
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_StationRowsToCsv100kmAt1m)->Unit(benchmark::kMillisecond);

// The floor the one above is measured against: as many rows, each the
// station's six numbers written by std::to_chars with three decimals and
// separated by commas, nothing exact and no station notation.
static void BM_BareToCharsRows100kmAt1m(benchmark::State& state)
{
    const VerticalAlignment alignment = build(sampleAlignment(201, 500));
    StationTableOptions options;
    options.interval = 1;
    const std::vector<StationRow> rows = buildStationTable(alignment, options);
    for (auto _ : state) {
        std::string bytes;
        bytes.resize(rows.size() * 80);
        char* out = bytes.data();
        for (const StationRow& row : rows) {
            for (double value : {row.chainage, row.chainage, row.grade * 100, row.tangentElevation, row.ordinate,
                                 row.designElevation}) {
                out = std::to_chars(out, out + 32, value, std::chars_format::fixed, 3).ptr;
                *out++ = ',';
            }
            *out++ = '\r';
            *out++ = '\n';
        }
        bytes.resize(std::size_t(out - bytes.data()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_BareToCharsRows100kmAt1m)->Unit(benchmark::kMillisecond);

static void BM_ReadAlignmentCsv10000Points(benchmark::State& state)
{
    const QByteArray bytes = writeAlignmentCsv(sampleAlignment(10000, 50));
    for (auto _ : state) {
        AlignmentCsvResult read = readAlignmentCsv(bytes);
        benchmark::DoNotOptimize(read.points.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadAlignmentCsv10000Points)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
