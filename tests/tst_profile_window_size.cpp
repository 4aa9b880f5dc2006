// The profile window on first use at 150 % scaling on a 1920 x 1080 screen:
// large enough for a point's every column and 15 rows of the station table,
// and no larger than the screen.
#include <QtTest>

#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "ui/profile/points_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/background_tasks.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_window.h"

using talvenor::AlignmentPoint;
using talvenor::ProfileWindow;

class TestProfileWindowSize : public QObject {
    Q_OBJECT
private slots:
    void firstUseShowsEveryColumnAndFifteenRows();
};

void TestProfileWindowSize::firstUseShowsEveryColumnAndFifteenRows()
{
    PrivateSettings settings;
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size(), QSize(1280, 720));  // 1920 x 1080 at 150 %

    FakeFileDialog dialog;
    FakeSaveChangesPrompt prompt;
    FakeMessageBox messages;
    ProfileWindow window(&dialog, &prompt, &messages);
    // Figures as wide as a long job's: stations past K10, a grade of -3.456 %.
    window.setNewProfileSource([] {
        return std::vector<AlignmentPoint>{
            {10000, 1234.567, 0}, {10500, 1217.287, 8000}, {11000, 1230.5, 6000}, {11600, 1210.25, 0}};
    });
    QVERIFY(window.newProfile());
    QVERIFY(window.pointsModel().alignment());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY2(screen->availableGeometry().contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2").arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
    auto* points = window.findChild<QTableView*>("pointsView");
    int columns = 0;
    for (int c = 0; c < points->model()->columnCount(); ++c)
        columns += points->columnWidth(c);
    QVERIFY2(columns <= points->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(points->viewport()->width())));
    QCOMPARE(points->horizontalScrollBar()->maximum(), 0);

    auto* stations = window.findChild<QTableView*>("stationView");
    QVERIFY(stations->isVisible());
    const int rows = stations->viewport()->height() / stations->verticalHeader()->defaultSectionSize();
    QVERIFY2(rows >= 15, qPrintable(QString::number(rows)));
    window.document().undoStack().setClean();
}

int main(int argc, char** argv)
{
    // The screen, and the scaling, before the application starts.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestProfileWindowSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile_window_size.moc"
