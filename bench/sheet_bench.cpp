// The profile sheets of a 20 km profile at 1:2000 (29 A3 sheets): composed
// alone, and written as PDF and as DXF; and of long jobs: the 1,790 sheets
// of 1,250 km with 25,000 points at 1:2000 composed, and the 6,250 sheets of
// 1,000 km at 1:500 written as DXF with the process's peak memory (run that
// one alone, --benchmark_filter=LongDxf, for its own peak). Runs on the
// offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <variant>

#include "calc/sheet/sheet_set.h"
#include "files/sheet_dxf.h"
#include "files/sheet_pdf.h"

using namespace talvenor;

namespace {

// Points every 500 m over 20 km, grades of +1.5 % and -1.5 % by turns with
// 8000 m curves; a ground line every 10 m that wanders a few metres round the
// design; a feature of each type every 1 km.
struct TwentyKilometres {
    VerticalAlignment alignment;
    GroundLine ground;
    RouteFeatures features;
    TwentyKilometres() : alignment(build()), ground(groundLine()), features(along()) {}

    static VerticalAlignment build()
    {
        std::vector<AlignmentPoint> points;
        for (int k = 0; k <= 40; ++k)
            points.push_back({500.0 * k, 100.0 + (k % 2) * 7.5, (k == 0 || k == 40) ? 0 : 8000.0});
        return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
    }
    GroundLine groundLine() const
    {
        std::vector<GroundPoint> points;
        for (int k = 0; k <= 2000; ++k) {
            const double c = 10.0 * k;
            points.push_back({c, alignment.elevationAt(c) + 3 * std::sin(c / 170) - 1});
        }
        return GroundLine(std::move(points));
    }
    static RouteFeatures along()
    {
        RouteFeatures features;
        for (int k = 0; k < 20; ++k) {
            const double at = 1000.0 * k + 350;
            switch (k % 5) {
            case 0: features.push_back({RouteFeatureType::Bridge, at, at + 60, "中桥", 95.0, std::nullopt, "3-20 m"}); break;
            case 1: features.push_back({RouteFeatureType::Culvert, at, std::nullopt, "盖板涵", std::nullopt, std::nullopt, "1-2×2 m"}); break;
            case 2: features.push_back({RouteFeatureType::Crossing, at, std::nullopt, "县道", 98.0, std::nullopt, ""}); break;
            case 3: features.push_back({RouteFeatureType::Benchmark, at, std::nullopt, "BM", 101.0, std::nullopt, ""}); break;
            default: features.push_back({RouteFeatureType::Control, at, std::nullopt, "路口", 99.0, 110.0, ""}); break;
            }
        }
        return features;
    }
    SheetSource source() const { return {&alignment, &ground, &features, 20}; }
};

const TwentyKilometres& profile()
{
    static const TwentyKilometres p;
    return p;
}

// A long job: a point every 50 m over `kilometres`, grades of +1.5 % and
// -1.5 % by turns with 1500 m curves (T = 22.5 m); a ground line every 10 m
// wandering round the design; a culvert or a control every kilometre.
struct LongJob {
    VerticalAlignment alignment;
    GroundLine ground;
    RouteFeatures features;
    explicit LongJob(int kilometres) : alignment(build(kilometres)), ground(groundLine(kilometres)), features(along(kilometres)) {}

    static VerticalAlignment build(int kilometres)
    {
        std::vector<AlignmentPoint> points;
        const int count = kilometres * 20;
        for (int k = 0; k <= count; ++k)
            points.push_back({50.0 * k, 100.0 + (k % 2) * 0.75, (k == 0 || k == count) ? 0 : 1500.0});
        return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
    }
    GroundLine groundLine(int kilometres) const
    {
        std::vector<GroundPoint> points;
        for (int k = 0; k <= kilometres * 100; ++k) {
            const double c = 10.0 * k;
            points.push_back({c, alignment.elevationAt(c) + 2 * std::sin(c / 170) - 1});
        }
        return GroundLine(std::move(points));
    }
    static RouteFeatures along(int kilometres)
    {
        RouteFeatures features;
        for (int k = 0; k < kilometres; ++k) {
            const double at = 1000.0 * k + 430;
            if (k % 2 == 0)
                features.push_back({RouteFeatureType::Culvert, at, std::nullopt, "盖板涵", std::nullopt, std::nullopt, "1-2×2 m"});
            else
                features.push_back({RouteFeatureType::Control, at, std::nullopt, "路口", 98.0, 104.0, ""});
        }
        return features;
    }
    SheetSource source() const { return {&alignment, &ground, &features, 20}; }
};

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // kB on Linux
}

class NullSink : public DrawingSink {
public:
    void beginSheet(int, int, double, double) override {}
    void polyline(SheetLayer, const LineStyle&, std::span<const PaperPoint> points, bool) override
    {
        benchmark::DoNotOptimize(points.size());
    }
    void circle(SheetLayer, const LineStyle&, PaperPoint, double) override {}
    void fill(SheetLayer, std::span<const PaperPoint>) override {}
    void text(SheetLayer, const SheetText& text) override { benchmark::DoNotOptimize(text.text.size()); }
    void endSheet() override {}
};

void BM_ComposeSheets(benchmark::State& state)
{
    for (auto _ : state) {
        const SheetSet sheets(profile().source(), SheetSettings{});
        NullSink sink;
        sheets.drawAll(sink);
        state.counters["sheets"] = sheets.count();
    }
}
BENCHMARK(BM_ComposeSheets)->Unit(benchmark::kMillisecond);

void BM_SheetsToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        const SheetSet sheets(profile().source(), SheetSettings{});
        const QByteArray pdf = sheetsPdf(sheets, QStringLiteral("纵断面设计图"));
        if (pdf.isEmpty())
            state.SkipWithError("no PDF");
        state.counters["sheets"] = sheets.count();
        state.counters["bytes"] = double(pdf.size());
    }
}
BENCHMARK(BM_SheetsToPdf)->Unit(benchmark::kMillisecond);

void BM_SheetsToDxf(benchmark::State& state)
{
    for (auto _ : state) {
        const SheetSet sheets(profile().source(), SheetSettings{});
        QString error;
        const QByteArray dxf = sheetsDxf(sheets, &error);
        if (dxf.isEmpty())
            state.SkipWithError("no DXF");
        state.counters["sheets"] = sheets.count();
        state.counters["bytes"] = double(dxf.size());
    }
}
BENCHMARK(BM_SheetsToDxf)->Unit(benchmark::kMillisecond);

// The sheets of 1,250 km with 25,000 points at 1:2000 on A3, composed and
// drawn (the plan with its datum steps, the bands' figures, every line).
void BM_ComposeLongJob(benchmark::State& state)
{
    const LongJob job(1250);
    for (auto _ : state) {
        const SheetSet sheets(job.source(), SheetSettings{});
        NullSink sink;
        sheets.drawAll(sink);
        state.counters["sheets"] = sheets.count();
    }
}
BENCHMARK(BM_ComposeLongJob)->Unit(benchmark::kSecond)->Iterations(1);

// The sheets of 1,000 km at 1:500 on A3 written as a DXF file: the job, the
// composition and the file's writing together stay under the program's
// 1 GB bound.
void BM_LongDxf(benchmark::State& state)
{
    const LongJob job(1000);
    QTemporaryDir folder(QStringLiteral("bench-dxf-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("sheets.dxf"));
    SheetSettings settings;
    settings.horizontalScale = 500;
    for (auto _ : state) {
        const SheetSet sheets(job.source(), settings);
        QString error;
        if (!writeSheetsDxf(sheets, path, &error))
            state.SkipWithError(qPrintable(error));
        state.counters["sheets"] = sheets.count();
    }
    state.counters["bytes"] = double(QFile(path).size());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_LongDxf)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
