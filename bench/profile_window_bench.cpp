// The profile window with a 1,000-point alignment (about 100 km) and its
// whole station table at 1 m (about 100,000 rows): opening the file and
// showing the window up to its first paint, one edit of one point
// recomputing every table and repainting, and one frame of a drag of a
// point on the drawing (and of a keyboard move) in a project with a ground
// line, 200 controls and the earthwork estimate: the move, every table, the
// findings, the earthwork totals and the repaint. Run on the offscreen
// platform (QT_QPA_PLATFORM=offscreen) or under a virtual X display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>
#include <ctime>

#include "files/job_files.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/points_model.h"
#include "ui/background_tasks.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/profile_window.h"
#include "ui/profile/station_table_model.h"

namespace {

using talvenor::PointsModel;
using talvenor::ProfileWindow;

constexpr int kPoints = 1000;
constexpr double kSpacing = 100;  // m between grade change points

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Grades of about 1 % that change sign at every point, R 3000 m: tangents of
// at most 45 m, so curves 100 m apart never overlap, even after the edit.
QString alignmentFile()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("long.csv"));
        QByteArray csv = "桩号,高程,半径\r\n";
        double elevation = 100;
        for (int k = 0; k < kPoints; ++k) {
            const double radius = k == 0 || k == kPoints - 1 ? 0 : 3000;
            csv += QByteArray::number(k * kSpacing, 'f', 3) + ',' + QByteArray::number(elevation, 'f', 3) + ','
                   + QByteArray::number(radius) + "\r\n";
            const double grade = (k % 2 ? 0.01 : -0.01) + ((k * 7) % 5 - 2) * 0.001;
            elevation += grade * kSpacing;
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size())
            qFatal("cannot write the alignment");
        return file;
    }();
    return path;
}

// The same points as a project with a ground line under them, 200 controls
// (a bridge every fourth) and the station table at 1 m.
QString projectFile()
{
    static const QString path = [] {
        talvenor::LoadedJob loaded = talvenor::loadJob(alignmentFile());
        if (!loaded.errors.isEmpty())
            qFatal("cannot read the alignment");
        talvenor::Job project = std::move(loaded.project);
        const auto built = talvenor::VerticalAlignment::build(project.points);
        const auto& alignment = std::get<talvenor::VerticalAlignment>(built);
        std::vector<talvenor::GroundPoint> ground;
        for (double c = alignment.startChainage(); c <= alignment.endChainage(); c += 25)
            ground.push_back({c, alignment.elevationAt(c) + 1.5 * std::sin(c / 180)});
        project.ground = talvenor::GroundLine(std::move(ground));
        for (int k = 0; k < 200; ++k) {
            talvenor::RouteFeature f;
            f.type = k % 4 == 0 ? talvenor::RouteFeatureType::Bridge : talvenor::RouteFeatureType::Culvert;
            f.station = 250 + k * 495.0;
            if (f.type == talvenor::RouteFeatureType::Bridge)
                f.endStation = f.station + 120;
            f.minElevation = 80;
            project.features.push_back(f);
        }
        project.settings.stationInterval = 1;
        const QString file = folder().filePath(QStringLiteral("long.xml"));
        QString error;
        if (!talvenor::saveJob(file, project, &error))
            qFatal("cannot write the project");
        return file;
    }();
    return path;
}

// Notes whether a widget has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct Watched {
    PaintWatch drawing, stations;
    void watch(ProfileWindow& window)
    {
        window.findChild<talvenor::ProfileView*>()->installEventFilter(&drawing);
        window.findChild<QTableView*>(QStringLiteral("stationView"))->viewport()->installEventFilter(&stations);
    }
    void reset() { drawing.painted = stations.painted = false; }
    bool waitForPaint()
    {
        QElapsedTimer waited;
        waited.start();
        while (!drawing.painted || !stations.painted) {
            if (waited.elapsed() > 10'000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }
};

// Runs the event loop until the file being opened off the window's thread
// is shown (or ten seconds have passed).
bool finishOpening(ProfileWindow& window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.tasks().busy()) {
        if (waited.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void BM_OpenAndFirstPaint(benchmark::State& state)
{
    const QString path = alignmentFile();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<ProfileWindow>();
        Watched watched;
        watched.watch(*window);
        window->show();
        if (!window->openFile(path) || !finishOpening(*window))
            state.SkipWithError("open failed");
        watched.reset();
        if (!watched.waitForPaint())
            state.SkipWithError("no paint");
        state.PauseTiming();
        rows = window->stationModel().rows().size();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["stations"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EditOnePointRecomputeAndRepaint(benchmark::State& state)
{
    ProfileWindow window;
    Watched watched;
    watched.watch(window);
    window.openFile(alignmentFile());
    window.show();
    if (!finishOpening(window) || !watched.waitForPaint())
        state.SkipWithError("no paint");
    PointsModel& points = window.pointsModel();
    const QModelIndex elevation = points.index(kPoints / 2, PointsModel::Elevation);
    const double base = points.points()->at(kPoints / 2).elevation;
    int edits = 0;
    for (auto _ : state) {
        watched.reset();
        points.setData(elevation, QString::number(base + (++edits % 2 ? 0.1 : 0), 'f', 3));
        if (!watched.waitForPaint()) {
            state.SkipWithError("no repaint after the edit");
            break;
        }
    }
    if (!points.alignment())
        state.SkipWithError("the edit made the alignment invalid");
    state.counters["stations"] = static_cast<double>(window.stationModel().rows().size());
    window.document().undoStack().setClean();
}
BENCHMARK(BM_EditOnePointRecomputeAndRepaint)->Unit(benchmark::kMillisecond);

// CPU time of the whole process (the raster painter's helper threads too), ms.
double cpuMs()
{
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

// The window with the project open and its drawing zoomed in on point 500
// (a few pixels a metre), so that the point can be picked. A frame is over
// when the drawing and the points table (scrolled to the point) are painted
// and no other repaint is pending; the station table repaints only where
// its rows in sight change.
struct DragScene {
    ProfileWindow window;
    Watched watched;
    PaintWatch points;
    QPointF point;  // where point 500 is drawn
    bool ready = false;

    bool waitForFrame()
    {
        QElapsedTimer waited;
        waited.start();
        while (!watched.drawing.painted || !points.painted) {
            if (waited.elapsed() > 10'000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return true;
    }
    void resetPaints()
    {
        watched.reset();
        points.painted = false;
    }

    DragScene()
    {
        watched.watch(window);
        window.findChild<QTableView*>(QStringLiteral("pointsView"))->viewport()->installEventFilter(&points);
        if (!window.openFile(projectFile()) || !finishOpening(window))
            return;
        window.resize(1400, 900);
        window.show();
        if (!watched.waitForPaint())
            return;
        talvenor::ProfileView& view = window.profileView();
        const talvenor::AlignmentPoint p = window.pointsModel().points()->at(kPoints / 2);
        for (int k = 0; k < 40 && view.mapping().metresPerUnit() > 0.3; ++k) {
            const QPointF at = view.mapping().toPainter(p.chainage, p.elevation);
            QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &wheel);
        }
        point = view.mapping().toPainter(p.chainage, p.elevation);
        ready = window.stationModel().rows().size() > 90'000;
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        talvenor::ProfileView& view = window.profileView();
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
};

void BM_DragFrame(benchmark::State& state)
{
    DragScene scene;
    if (!scene.ready) {
        state.SkipWithError("the project did not open with its station table at 1 m");
        return;
    }
    scene.mouse(QEvent::MouseButtonPress, scene.point, Qt::LeftButton);
    scene.mouse(QEvent::MouseMove, scene.point + QPointF(0, -12), Qt::LeftButton);
    if (!scene.window.profileView().isDraggingPoint()) {
        state.SkipWithError("the point was not picked");
        return;
    }
    int step = 0;
    double editMs = 0, paintMs = 0;
    for (auto _ : state) {
        scene.resetPaints();
        // The pointer moves between two places a few pixels apart.
        const QPointF offset = ++step % 2 ? QPointF(3, -14) : QPointF(-2, -10);
        const double start = cpuMs();
        scene.mouse(QEvent::MouseMove, scene.point + offset, Qt::LeftButton);
        const double edited = cpuMs();
        if (!scene.waitForFrame()) {
            state.SkipWithError("no repaint after a move");
            break;
        }
        editMs += edited - start;
        paintMs += cpuMs() - edited;
    }
    // The move with every table, the findings and the totals; then the repaint.
    state.counters["edit_cpu_ms"] = benchmark::Counter(editMs, benchmark::Counter::kAvgIterations);
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
    scene.mouse(QEvent::MouseButtonRelease, scene.point, Qt::NoButton);
    state.counters["stations"] = double(scene.window.stationModel().rows().size());
    state.counters["earthwork_rows"] = double(scene.window.tables().earthworkTab().model().estimate().rows().size());
    scene.window.document().undoStack().setClean();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

void BM_KeyboardMoveFrame(benchmark::State& state)
{
    DragScene scene;
    if (!scene.ready) {
        state.SkipWithError("the project did not open with its station table at 1 m");
        return;
    }
    scene.mouse(QEvent::MouseButtonPress, scene.point, Qt::LeftButton);
    scene.mouse(QEvent::MouseButtonRelease, scene.point, Qt::NoButton);
    talvenor::ProfileView& view = scene.window.profileView();
    int step = 0;
    double editMs = 0, paintMs = 0;
    for (auto _ : state) {
        scene.resetPaints();
        QKeyEvent key(QEvent::KeyPress, ++step % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        const double start = cpuMs();
        QApplication::sendEvent(&view, &key);
        const double edited = cpuMs();
        if (!scene.waitForFrame()) {
            state.SkipWithError("no repaint after a key");
            break;
        }
        editMs += edited - start;
        paintMs += cpuMs() - edited;
    }
    state.counters["edit_cpu_ms"] = benchmark::Counter(editMs, benchmark::Counter::kAvgIterations);
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
    state.counters["undo_steps"] = double(scene.window.document().undoStack().count());
    scene.window.document().undoStack().setClean();
}
BENCHMARK(BM_KeyboardMoveFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A separate settings location with the station table at 1 m.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder().path());
    QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor"))
        .setValue(QStringLiteral("ProfileWindow/interval"), QStringLiteral("1"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
