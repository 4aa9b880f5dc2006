// One frame of dragging a JD on the plan view of a 100 km road with 200
// curves (winding_road.h) under a profile of 1,000 points over its whole
// length with the station table at 20 m: the move through the plan editor
// (snapped, the route rebuilt, its tables, the plan chapter's check), every
// part of the window shown the new solution, and the plan view repainted.
// Run on the offscreen platform (QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/plan/plan_editor.h"
#include "ui/plan/plan_parts.h"
#include "ui/plan/plan_tab.h"
#include "ui/plan/plan_view.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_window.h"
#include "winding_road.h"

namespace {

using namespace talvenor;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Grades of about 1 % changing sign every 100 m on R 3000 (tangents of at
// most 45 m), over the road's length.
std::vector<AlignmentPoint> profileAlong(double length)
{
    std::vector<AlignmentPoint> points;
    double elevation = 100;
    const int n = int(length / 100);
    for (int k = 0; k < n; ++k) {
        points.push_back({k * 100.0, elevation, k == 0 || k + 1 == n ? 0.0 : 3000.0});
        elevation += k % 2 ? -1 : 1;
    }
    return points;
}

// The frame with the repaint, or without it (the solution and every part shown it).
void planDrag(benchmark::State& bench, bool repaint)
{
    ProfileWindow window;
    window.resize(1400, 900);
    window.show();
    Job job;
    job.plan = windingRoad();
    job.settings.stationInterval = 20;
    job.settings.designSpeed = 80;
    {
        Job planOnly;
        planOnly.plan = job.plan;
        const auto built = buildSolution(planOnly);
        job.points = profileAlong(built->plan->endStation() - built->plan->startStation());
    }
    window.document().replaceJob(job);
    PlanTab& tab = window.planParts().tab();
    window.drawingTabs().setCurrentWidget(&tab);
    PlanView& view = tab.view();
    view.showWhole();
    QApplication::processEvents();
    // JD100, in the middle, moved back and forth by 2 m.
    const std::size_t k = 100;
    const IntersectionPoint start = job.plan.points[k];
    view.pointDragStarted(int(k));
    int step = 0;
    for (auto _ : bench) {
        const double dx = (step++ % 2) ? 2 : -2;
        tab.editor().dragTo(int(k), start.x + dx, start.y);
        if (repaint)
            view.repaint();
    }
    view.pointDragFinished(int(k));
    bench.counters["curves"] = double(job.plan.points.size() - 2);
    bench.counters["profile points"] = double(job.points.size());
}
void BM_PlanDragFrame(benchmark::State& bench) { planDrag(bench, true); }
void BM_PlanDragStepWithoutRepaint(benchmark::State& bench) { planDrag(bench, false); }
BENCHMARK(BM_PlanDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanDragStepWithoutRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder().path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
