// Repaint of the profile drawing and layout of the printed report for a
// 1,000-point alignment. Runs on the offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QWheelEvent>

#include <variant>

#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "ui/profile/profile_view.h"

using namespace talvenor;

namespace {

// 1,000 points 100 m apart, grades of +2 % and -2 % by turns, 2000 m curves.
const VerticalAlignment& thousandPoints()
{
    static const VerticalAlignment alignment = [] {
        std::vector<AlignmentPoint> points;
        for (int k = 0; k < 1000; ++k)
            points.push_back({1000 + 100.0 * k, 100.0 + (k % 2) * 2, (k == 0 || k == 999) ? 0 : 2000.0});
        return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
    }();
    return alignment;
}

// 1,000 points 500 m apart, +5 % and -5 % by turns, 3000 m curves: a line
// that zigzags visibly when seen whole at a high exaggeration.
const VerticalAlignment& thousandSteepPoints()
{
    static const VerticalAlignment alignment = [] {
        std::vector<AlignmentPoint> points;
        for (int k = 0; k < 1000; ++k)
            points.push_back({1000 + 500.0 * k, 100.0 + (k % 2) * 25, (k == 0 || k == 999) ? 0 : 3000.0});
        return std::get<VerticalAlignment>(VerticalAlignment::build(std::move(points)));
    }();
    return alignment;
}

GroundLine groundEvery10m()
{
    std::vector<GroundPoint> points;
    for (int k = 0; k <= 10000; ++k)
        points.push_back({1000 + 10.0 * k, 99 + (k % 7) * 0.5});
    return GroundLine(std::move(points));
}

// A 1600 x 600 view, `notches` wheel notches zoomed in at its centre.
void repaint(benchmark::State& state, int notches, const VerticalAlignment& alignment = thousandPoints(),
             int exaggeration = 10)
{
    ProfileView view;
    view.resize(1600, 600);
    view.setExaggeration(exaggeration);
    view.setAlignment(&alignment);
    view.setGround(groundEvery10m());
    view.setSelectedPoint(500);
    const QPointF centre(800, 300);
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
    }
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["evaluations"] = view.lastPaintEvaluations();
}

void BM_RepaintWholeProfile(benchmark::State& state) { repaint(state, 0); }
void BM_RepaintAFewCurves(benchmark::State& state) { repaint(state, 20); }
void BM_RepaintInsideACurve(benchmark::State& state) { repaint(state, 36); }
void BM_RepaintSteepProfileWhole(benchmark::State& state) { repaint(state, 0, thousandSteepPoints(), 50); }

// The whole report (the sheets at 1:2000 on A3, curve table, station table
// at 20 m) written as a PDF into memory.
void BM_ReportPdf(benchmark::State& state)
{
    ProfileReport report;
    report.sheets = makeSheetSet(std::make_shared<const VerticalAlignment>(thousandPoints()), {}, {}, {}, 20,
                                 SheetSettings{});
    report.curveTable = curveTableReport(thousandPoints());
    StationTableOptions options;
    options.interval = 20;
    report.stationTable = stationTableReport(thousandPoints(), buildStationTable(thousandPoints(), options), nullptr);
    report.fileName = QStringLiteral("千点纵断面.csv");
    int pages = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        pages = paintProfileReport(writer, report);
        benchmark::DoNotOptimize(buffer.data().size());
    }
    state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(BM_RepaintWholeProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAFewCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintInsideACurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintSteepProfileWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
