// The profile window on first use at 150 % scaling on a 1920 x 1080 screen:
// no larger than the screen, the drawing its largest part; and laid out anew
// once the screen's scale has changed.
#include <QtTest>

#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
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
#include "ui/profile/window_settings.h"

using talvenor::AlignmentPoint;
using talvenor::PointsModel;
using talvenor::ProfileWindow;

class TestProfileWindowSize : public QObject {
    Q_OBJECT
private slots:
    void firstUseGivesTheDrawingTheLargestPart();
    void aChangeOfScreenLaysTheWindowOutAnew();

private:
    static std::unique_ptr<ProfileWindow> openWindow();
};

std::unique_ptr<ProfileWindow> TestProfileWindowSize::openWindow()
{
    static FakeFileDialog dialog;
    static FakeSaveChangesPrompt prompt;
    static FakeMessageBox messages;
    auto window = std::make_unique<ProfileWindow>(&dialog, &prompt, &messages);
    // Figures as wide as a long job's: stations past K10, a grade of -3.456 %.
    window->setNewProfileSource([] {
        return std::vector<AlignmentPoint>{
            {10000, 1234.567, 0}, {10500, 1217.287, 8000}, {11000, 1230.5, 6000}, {11600, 1210.25, 0}};
    });
    if (!window->newProfile())
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

int area(const QWidget& widget) { return widget.width() * widget.height(); }

// At 150 % the drawing takes more of the window than the points table or the
// tables below it; the points table still shows what is typed (桩号, 高程,
// 半径) whole, the station table a useful number of rows.
void TestProfileWindowSize::firstUseGivesTheDrawingTheLargestPart()
{
    PrivateSettings settings;
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size(), QSize(1280, 720));  // 1920 x 1080 at 150 %
    const std::unique_ptr<ProfileWindow> window = openWindow();
    QVERIFY(window);
    QVERIFY(window->pointsModel().alignment());

    QVERIFY2(screen->availableGeometry().contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2").arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
    auto* points = window->findChild<QTableView*>("pointsView");
    auto* drawing = window->findChild<QWidget*>("profileView");
    auto* tables = window->findChild<QTableView*>("stationView");
    const QWidget* pointsPane = points->parentWidget();
    const QWidget* tablesPane = window->findChild<QSplitter*>("drawingTablesSplitter")->widget(1);
    const QString sizes = QStringLiteral("drawing %1 x %2, points %3 x %4, tables %5 x %6")
                              .arg(drawing->width()).arg(drawing->height())
                              .arg(pointsPane->width()).arg(pointsPane->height())
                              .arg(tablesPane->width()).arg(tablesPane->height());
    QVERIFY2(area(*drawing) > area(*pointsPane) && area(*drawing) > area(*tablesPane), qPrintable(sizes));
    QVERIFY2(pointsPane->width() * 2 < window->width(), qPrintable(sizes));

    int typed = 0;
    for (int c : {PointsModel::Chainage, PointsModel::Elevation, PointsModel::Radius})
        typed += points->columnWidth(c);
    QVERIFY2(points->verticalHeader()->width() + typed <= points->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(typed).arg(points->viewport()->width())));
    QVERIFY(tables->isVisible());
    const int rows = tables->viewport()->height() / tables->verticalHeader()->defaultSectionSize();
    QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
    window->document().undoStack().setClean();
}

// The panes as the user left them come back on the same screen; once the
// screen's scale has changed (the sizes kept were in other units) the window
// is laid out as on first use.
void TestProfileWindowSize::aChangeOfScreenLaysTheWindowOutAnew()
{
    PrivateSettings settings;
    std::unique_ptr<ProfileWindow> window = openWindow();
    QVERIFY(window);
    auto* splitter = window->findChild<QSplitter*>("pointsDrawingSplitter");
    const int firstUse = splitter->sizes().at(0);
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
    splitter->setSizes({total * 2 / 3, total - total * 2 / 3});
    const int wide = splitter->sizes().at(0);
    QVERIFY(wide > firstUse);
    window->document().undoStack().setClean();
    QVERIFY(window->close());

    window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QSplitter*>("pointsDrawingSplitter")->sizes().at(0), wide);
    window->document().undoStack().setClean();
    QVERIFY(window->close());

    // As if the layout had been left at 100 % on the same screen.
    QSettings kept = talvenor::programSettings();
    kept.setValue(talvenor::kProfileWindowGroup + QStringLiteral("/screen"), QStringLiteral("1920x1080@1"));
    kept.sync();
    window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QSplitter*>("pointsDrawingSplitter")->sizes().at(0), firstUse);
    window->document().undoStack().setClean();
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
