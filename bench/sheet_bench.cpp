// The profile sheets of a 20 km profile at 1:2000 (29 A3 sheets): composed
// alone, and written as PDF and as DXF. Runs on the offscreen platform unless
// told otherwise.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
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
