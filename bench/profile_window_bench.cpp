// The profile window with a 1,000-point alignment (about 100 km) and its
// whole station table at 1 m (about 100,000 rows): opening the file and
// showing the window up to its first paint, and one edit of one point
// recomputing every table and repainting. Run on the offscreen platform
// (QT_QPA_PLATFORM=offscreen) or under a virtual X display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include "ui/profile/points_model.h"
#include "ui/profile/profile_document.h"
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

void BM_OpenAndFirstPaint(benchmark::State& state)
{
    const QString path = alignmentFile();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<ProfileWindow>();
        Watched watched;
        watched.watch(*window);
        if (!window->openFile(path))
            state.SkipWithError("open failed");
        window->show();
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
    if (!watched.waitForPaint())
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
