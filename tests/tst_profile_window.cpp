#include <QtTest>

#include <QAccessible>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>

#include "support/background_work.h"
#include "support/fake_dialogs.h"
#include "support/fixtures.h"
#include "support/gate.h"
#include "support/private_settings.h"
#include "ui/file_argument.h"
#include "ui/form1.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/findings_model.h"
#include "ui/profile/points_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/background_tasks.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_launcher.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/profile_window.h"
#include "ui/profile/station_table_model.h"

using talvenor::AlignmentPoint;
using talvenor::Form1;
using talvenor::PointsModel;
using talvenor::ProfileWindow;
using Answer = talvenor::SaveChangesPrompt::Answer;
using Points = std::vector<AlignmentPoint>;

Q_DECLARE_METATYPE(Points)

namespace {

const Points kCrest{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

QAction* actionNamed(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

class TestProfileWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menusHoldTheCommandsWithStandardKeys();
    void titleNamesTheFileAndMarksChanges();
    void anEditRedrawsEveryTable();
    void stationTableIntervalAndRange();
    void keyboardPasteAndUndo();
    void aProfileIsTypedCellByCell();
    void findingSelectsItsPoint();
    void geometryAndSplittersAreRemembered();
    void accessibleNames();
    void slowOpenKeepsTheWindowAnswering();
    void aWrongPointStopsEveryOutput_data();
    void aWrongPointStopsEveryOutput();
    void newProfileEmptiesEverything_data();
    void newProfileEmptiesEverything();
    void derivedColumnsFollowTheirFigures();
    void exportsSuggestANameAndKeepTheirFolder();

    void f2OpensOneWindowAndRaisesIt();
    void contextMenuHasItsTwoEntries();
    void newProfileStartsFromTheCase_data();
    void newProfileStartsFromTheCase();
    void closingTheMainWindowAsksAboutChanges_data();
    void closingTheMainWindowAsksAboutChanges();

private:
    PointsModel& points() { return window_->pointsModel(); }
    std::unique_ptr<Form1> openMainWindow(const QStringList& fields);

    QTemporaryDir dir_;
    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    std::unique_ptr<ProfileWindow> window_;
};

void TestProfileWindow::init()
{
    settings_.clear();
    dialog_ = {};
    prompt_ = {};
    messages_ = {};
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    window_->setNewProfileSource([] { return kCrest; });
    QVERIFY(window_->newProfile());
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestProfileWindow::cleanup()
{
    if (window_)
        window_->document().undoStack().setClean();
    window_.reset();
}

void TestProfileWindow::menusHoldTheCommandsWithStandardKeys()
{
    QList<QMenu*> menus;
    for (QAction* entry : window_->menuBar()->actions())
        menus << entry->menu();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(actionTexts(menus[0]),
             (QStringList{"新建", "打开…", "保存", "另存为…", "导入地面线…", "导出逐桩高程表…", "导出竖曲线表…",
                          "导出土方估算表…", "导出 LandXML…", "导出变坡点…", "导入控制点与构造物…", "导出控制点与构造物…",
                          "导入断链…", "导出断链…", "图纸设置…", "打印…", "导出 PDF…", "导出 DXF…", "关闭"}));
    QCOMPARE(actionTexts(menus[1]),
             (QStringList{"撤销", "重做", "剪切", "复制", "粘贴", "插入行", "删除行", "竖曲线通过…", "自动拉坡…"}));
    QCOMPARE(actionTexts(menus[2]), (QStringList{"用户手册", "关于 Talvenor"}));
    const std::pair<const char*, QKeySequence::StandardKey> keys[] = {
        {"新建", QKeySequence::New},   {"打开…", QKeySequence::Open},  {"保存", QKeySequence::Save},
        {"打印…", QKeySequence::Print}, {"关闭", QKeySequence::Close},
        {"撤销", QKeySequence::Undo},  {"剪切", QKeySequence::Cut},
        {"复制", QKeySequence::Copy},  {"粘贴", QKeySequence::Paste}, {"用户手册", QKeySequence::HelpContents}};
    for (const auto& [text, key] : keys) {
        QAction* action = actionNamed(window_.get(), QString::fromUtf8(text));
        QVERIFY2(action, text);
        QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(key));
    }
    // Save as and redo answer the platform's keys and the ones users of
    // other programs reach for.
    const std::tuple<const char*, QKeySequence::StandardKey, QList<QKeySequence>> usual[] = {
        {"另存为…", QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {"重做", QKeySequence::Redo,
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}}};
    for (const auto& [text, key, extra] : usual) {
        const QList<QKeySequence> shortcuts = actionNamed(window_.get(), QString::fromUtf8(text))->shortcuts();
        for (const QKeySequence& sequence : QKeySequence::keyBindings(key) + extra)
            QVERIFY2(shortcuts.contains(sequence), qPrintable(QString::fromUtf8(text) + ' ' + sequence.toString()));
        QCOMPARE(QSet<QKeySequence>(shortcuts.begin(), shortcuts.end()).size(), shortcuts.size());
    }
    // The undo action keeps its plain name after an edit.
    points().setData(points().index(1, 1), "101");
    QCOMPARE(menus[1]->actions().first()->text(), "撤销");
    QVERIFY(menus[1]->actions().first()->isEnabled());
}

void TestProfileWindow::titleNamesTheFileAndMarksChanges()
{
    QCOMPARE(window_->windowTitle(), "未命名[*] - 纵断面与逐桩高程表");
    QVERIFY(!window_->isWindowModified());
    points().setData(points().index(1, 1), "101");
    QVERIFY(window_->isWindowModified());
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("road"), {}};
    QVERIFY(window_->files().saveAs());
    QCOMPARE(window_->windowTitle(), "road.xml[*] - 纵断面与逐桩高程表");
    QVERIFY(!window_->isWindowModified());
    window_->document().undoStack().undo();
    QVERIFY(window_->isWindowModified());  // back before the saved state
}

void TestProfileWindow::anEditRedrawsEveryTable()
{
    window_->setStationInterval("50");
    auto& stations = window_->stationModel();
    const auto designAt = [&](double chainage) {
        for (const auto& row : stations.rows())
            if (row.chainage == chainage)
                return row.designElevation;
        return std::nan("");
    };
    QCOMPARE(designAt(1000), 98.875);
    auto& curves = window_->curveModel();
    QCOMPARE(curves.rowCount(), 3);
    // The points table names a curve's kind as the curve table does.
    QCOMPARE(points().index(1, PointsModel::Kind).data().toString(), "凸形");
    QCOMPARE(curves.index(1, 3).data().toString(), "凸形");

    // Grades 2.8 % and -1.8 %: T 230 m, E 2.645 m under the point.
    QSignalSpy curvesChanged(&curves, &QAbstractItemModel::dataChanged);
    points().setData(points().index(1, PointsModel::Elevation), "102");
    QCOMPARE(designAt(1000), 99.355);
    QCOMPARE(curves.table().rows[1][2], talvenor::ReportCell(talvenor::Fixed3::fromThousandths(102000)));
    QCOMPARE(curves.index(1, 5).data().toString(), "230.000");  // what the view shows, told of the change
    QCOMPARE(curvesChanged.count(), 1);

    // A cell that does not read leaves the tables as they were and says why.
    points().setData(points().index(1, PointsModel::Elevation), "abc");
    QCOMPARE(designAt(1000), 99.355);
    QVERIFY(window_->staleNoticeText().contains("abc"));
    QVERIFY(window_->findChild<talvenor::ProfileView*>()->isVisible());
}

void TestProfileWindow::stationTableIntervalAndRange()
{
    window_->setStationInterval("100");
    QCOMPARE(window_->stationModel().rows().front().chainage, 750.0);
    QCOMPARE(window_->stationModel().rows().back().chainage, 1250.0);
    window_->setStationRange("K0+900", "1000");
    QVERIFY(window_->stationModel().rows().front().chainage >= 900);
    QCOMPARE(window_->stationModel().rows().back().chainage, 1000.0);
    const auto before = window_->stationModel().rows().size();

    window_->setStationInterval("0");  // refused; the table stays
    QCOMPARE(window_->stationModel().rows().size(), before);
    QVERIFY(!window_->findChild<QComboBox*>("interval")->styleSheet().isEmpty());
    window_->setStationInterval("2.5");
    QCOMPARE(window_->stationModel().rows().size(), 41u);  // 900, 902.5, ... 1000
    QVERIFY(window_->findChild<QComboBox*>("interval")->styleSheet().isEmpty());
    window_->setStationRange("K0+9x0", "");
    QCOMPARE(window_->stationModel().rows().size(), 41u);

    // The column of continuous distance is a setting of the job: one undo step.
    auto* continuous = window_->findChild<QCheckBox*>("continuousColumn");
    QVERIFY(continuous);
    const int columns = window_->stationModel().columnCount();
    continuous->click();
    QCOMPARE(window_->stationModel().columnCount(), columns + 1);
    QCOMPARE(window_->stationModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("连续里程(m)"));
    QTest::keySequence(window_->findChild<QTableView*>("pointsView"), QKeySequence::Undo);
    QCOMPARE(window_->stationModel().columnCount(), columns);
    QVERIFY(!continuous->isChecked());
}

void TestProfileWindow::keyboardPasteAndUndo()
{
    auto* view = window_->findChild<QTableView*>("pointsView");
    view->setFocus();
    view->setCurrentIndex(points().index(3, 0));  // the new-point row
    QApplication::clipboard()->setText("1500\t95\t0\n1800\t99\t0\n");
    QTest::keySequence(view, QKeySequence::Paste);
    QCOMPARE(points().pointCount(), 5);
    QCOMPARE(points().points()->back(), (AlignmentPoint{1800, 99, 0}));

    view->setCurrentIndex(points().index(0, 0));
    view->selectionModel()->select(QItemSelection(points().index(0, 0), points().index(1, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), "K0+750.000\t95\t0\nK1+000.000\t100\t10000\n");

    QTest::keySequence(view, QKeySequence::Undo);
    QCOMPARE(*points().points(), kCrest);
    QTest::keySequence(view, QKeySequence::Redo);
    QCOMPARE(points().pointCount(), 5);
    QTest::keySequence(view, QKeySequence::Undo);
    QCOMPARE(points().pointCount(), 3);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(points().pointCount(), 5);

    // Typing into a cell edits it through the view's own editor.
    view->setCurrentIndex(points().index(1, PointsModel::Radius));
    QTest::keyClick(view, Qt::Key_8);  // opens the cell's editor, which takes the rest
    QTest::keyClicks(QApplication::focusWidget(), "000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(points().points()->at(1).radius, 8000.0);  // the editor commits on its next turn
}

void TestProfileWindow::aProfileIsTypedCellByCell()
{
    window_->setNewProfileSource({});
    QVERIFY(window_->newProfile());
    auto* view = window_->findChild<QTableView*>("pointsView");
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex(), points().index(0, 0));
    // Tab steps over the remark and the read-only figures to the next row's chainage.
    for (const char* cell : {"0", "100", "0", "K0+500", "110", "3000", "1000", "105", "0"}) {
        QTest::keyClicks(QApplication::focusWidget(), cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTRY_COMPARE(points().pointCount(), 3);
    QCOMPARE(*points().points(), (Points{{0, 100, 0}, {500, 110, 3000}, {1000, 105, 0}}));
    QCOMPARE(view->currentIndex(), points().index(3, 0));  // ready for the next point
    // A step a cell, but for the radius 0 typed where a new point has 0 already.
    QCOMPARE(window_->document().undoStack().count(), 7);
}

void TestProfileWindow::findingSelectsItsPoint()
{
    window_->setDesignSpeed(120);  // R 1000 m is far below a 120 km/h crest's
    points().setData(points().index(1, PointsModel::Radius), "1000");
    auto* findings = window_->findChild<QTableView*>("findings");
    const talvenor::FindingsModel& found = window_->findingsModel();
    int crestRow = -1;
    for (int r = 0; r < found.rowCount(); ++r)
        if (found.pointOf(r) == 1 && found.index(r, 0).data().toString() == "超出极限值")
            crestRow = r;
    QVERIFY(crestRow >= 0);
    QCOMPARE(found.index(crestRow, 1).data().toString(), "第 2 点 K1+000.000");

    // Enter on a finding (as a double-click does) selects its point.
    window_->findChild<QTabWidget*>("tabs")->setCurrentIndex(2);
    QTRY_VERIFY(findings->isVisible());
    findings->setFocus();
    findings->setCurrentIndex(found.index(crestRow, 2));
    QTest::keyClick(findings, Qt::Key_Return);
    QCOMPARE(window_->findChild<QTableView*>("pointsView")->currentIndex().row(), 1);

    window_->setDesignSpeed(20);
    points().setData(points().index(1, PointsModel::Radius), "5000");
    QCOMPARE(found.rowCount(), 0);
}

void TestProfileWindow::geometryAndSplittersAreRemembered()
{
    window_->resize(900, 700);
    auto* splitter = window_->findChild<QSplitter*>("pointsDrawingSplitter");
    splitter->setSizes({250, 650});
    const QList<int> sizes = splitter->sizes();
    window_->setDesignSpeed(60);
    prompt_.answers << Answer::Discard;  // the speed is the job's too
    QVERIFY(window_->close());
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->size(), QSize(900, 700));
    QCOMPARE(window_->findChild<QSplitter*>("pointsDrawingSplitter")->sizes(), sizes);
    QCOMPARE(window_->findChild<QComboBox*>("designSpeed")->currentData().toInt(), 60);
    QVERIFY(QFileInfo(settings_.path()).isDir());
    QVERIFY(!QDir(settings_.path()).isEmpty());
}

void TestProfileWindow::accessibleNames()
{
    for (const char* name : {"pointsView", "stationView", "curveView", "findings", "profileView", "exaggeration",
                             "interval", "designSpeed", "rangeFrom", "rangeTo"}) {
        auto* widget = window_->findChild<QWidget*>(name);
        QVERIFY2(widget, name);
        QVERIFY2(!widget->accessibleName().isEmpty(), name);
        QVERIFY2(widget->focusPolicy() & Qt::TabFocus, name);
    }
}

namespace {

// Print and every export of the profile, by their menu texts.
const char* const kOutputs[] = {"导出逐桩高程表…", "导出竖曲线表…", "导出土方估算表…", "导出 LandXML…",
                                "打印…", "导出 PDF…", "导出 DXF…"};

}  // namespace

void TestProfileWindow::aWrongPointStopsEveryOutput_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");  // what the banner names
    QTest::newRow("elevation that does not read") << 1 << int(PointsModel::Elevation) << "abc" << "第 2 点";
    QTest::newRow("chainage not past the last point") << 2 << int(PointsModel::Chainage) << "900" << "第3点";
    QTest::newRow("chainage left empty") << 0 << int(PointsModel::Chainage) << "" << "第 1 点";
    QTest::newRow("a curve at the start") << 0 << int(PointsModel::Radius) << "3000" << "第1点";
}

void TestProfileWindow::aWrongPointStopsEveryOutput()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QVERIFY(window_->staleNoticeText().isEmpty());
    for (const char* text : kOutputs)
        QVERIFY2(actionNamed(window_.get(), text)->isEnabled(), text);

    QVERIFY(points().setData(points().index(row, column), typed));
    QVERIFY(!points().alignment());
    // Over the drawing and over the tables: which point, and what they show.
    const QString notice = window_->staleNoticeText();
    QVERIFY2(notice.startsWith(named), qPrintable(notice));
    QVERIFY2(notice.contains("最后一次有效的纵断面"), qPrintable(notice));
    QVERIFY2(notice.contains("变坡点表的推算列（灰色）"), qPrintable(notice));
    for (const char* banner : {"drawingBanner", "tablesBanner"}) {
        auto* label = window_->findChild<QLabel*>(banner);
        QVERIFY2(label && label->isVisible(), banner);
        QCOMPARE(label->text(), notice);
        // What a screen reader reads: the message, not only the banner's name.
        QCOMPARE(label->accessibleDescription(), notice);
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description), notice);
    }
    // The drawing keeps the last valid profile: the crest's three curves.
    QCOMPARE(window_->curveModel().rowCount(), 3);

    // Nothing of the stale profile leaves the window, and each command says why.
    for (const char* text : kOutputs) {
        QAction* action = actionNamed(window_.get(), text);
        QVERIFY2(!action->isEnabled(), text);
        QVERIFY2(action->statusTip().contains(named), qPrintable(action->statusTip()));
        QVERIFY2(action->toolTip().contains(named), qPrintable(action->toolTip()));
        action->trigger();
    }
    QVERIFY(dialog_.asked.isEmpty());
    // The reason is shown once: not repeated in the status bar.
    QVERIFY(window_->statusBar()->currentMessage().isEmpty());
    QVERIFY(!window_->statusText().contains(named));

    // Put right, the banners go and every output is back.
    window_->document().undoStack().undo();
    QCOMPARE(*points().points(), kCrest);
    QVERIFY(window_->staleNoticeText().isEmpty());
    QVERIFY(window_->findChild<QLabel*>("drawingBanner")->isHidden());
    QVERIFY(window_->findChild<QLabel*>("tablesBanner")->isHidden());
    for (const char* text : kOutputs) {
        QAction* action = actionNamed(window_.get(), text);
        QVERIFY2(action->isEnabled(), text);
        QVERIFY2(action->statusTip().isEmpty(), text);
    }
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("stations.csv")};
    actionNamed(window_.get(), "导出逐桩高程表…")->trigger();
    QVERIFY(QFileInfo::exists(dir_.filePath("stations.csv")));
}

void TestProfileWindow::newProfileEmptiesEverything_data()
{
    QTest::addColumn<Points>("start");
    QTest::addColumn<bool>("startsWrong");
    QTest::newRow("nothing") << Points{} << false;
    // A new profile that is wrong from the start shows nothing of the last.
    QTest::newRow("points that are wrong") << Points{{0, 100, 0}, {0, 101, 0}} << true;
}

void TestProfileWindow::newProfileEmptiesEverything()
{
    QFETCH(Points, start);
    QFETCH(bool, startsWrong);
    // A job with everything in it: a ground line, a feature, the earthwork,
    // and a point left wrong.
    const QString groundFile = dir_.filePath("ground.csv");
    {
        QFile file(groundFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("750,94\n1000,99\n1250,96\n");
    }
    dialog_.answers << FakeFileDialog::Answer{groundFile};
    QVERIFY(window_->files().importGround());
    QVERIFY(finishBackgroundWork(window_->tasks()));
    talvenor::RouteFeature bridge;
    bridge.station = 900;
    bridge.name = "桥";
    window_->featuresModel().replaceAll({bridge}, "导入");
    window_->setDesignSpeed(120);
    points().setData(points().index(1, PointsModel::Radius), "1000");
    QVERIFY(window_->findingsModel().rowCount() > 0);
    QVERIFY(!window_->tables().earthworkTab().model().estimate().rows().empty());
    QVERIFY(window_->stationModel().rowCount() > 0);
    window_->profileView().repaint();
    QVERIFY(window_->profileView().lastPaintEvaluations() > 0);
    points().setData(points().index(1, PointsModel::Elevation), "abc");

    window_->setNewProfileSource([start] { return start; });
    prompt_.answers << Answer::Discard;
    QVERIFY(window_->newProfile());
    QCOMPARE(points().pointCount(), int(start.size()));
    QVERIFY(window_->document().job().ground.empty());
    QCOMPARE(window_->featuresModel().featureCount(), 0);
    QCOMPARE(window_->stationModel().rowCount(), 0);
    QCOMPARE(window_->curveModel().rowCount(), 0);
    QCOMPARE(window_->findingsModel().rowCount(), 0);
    QVERIFY(window_->tables().earthworkTab().model().estimate().rows().empty());
    QCOMPARE(window_->earthworkTotalsText(), "土方估算：没有地面线");
    window_->profileView().repaint();
    QCOMPARE(window_->profileView().lastPaintEvaluations(), 0);  // the drawing is empty
    // Nothing of the profile that was there is left to print.
    const talvenor::ProfileReport report = window_->report();
    QVERIFY(!report.sheets);
    QVERIFY(report.curveTable.rows.empty());
    QVERIFY(report.stationTable.rows.empty());
    QVERIFY(talvenor::profileReportPages(report).empty());
    QVERIFY(!window_->sheets());
    if (startsWrong)
        QVERIFY2(window_->staleNoticeText().contains("尚无有效的纵断面"), qPrintable(window_->staleNoticeText()));
    else
        QVERIFY(window_->staleNoticeText().isEmpty());
    for (const char* text : kOutputs)
        QVERIFY2(!actionNamed(window_.get(), text)->isEnabled(), text);
}

void TestProfileWindow::derivedColumnsFollowTheirFigures()
{
    auto* view = window_->findChild<QTableView*>("pointsView");
    const auto fits = [&](int row, int column) {
        const QString text = points().index(row, column).data().toString();
        return view->fontMetrics().horizontalAdvance(text) < view->columnWidth(column);
    };
    const int gradeIn = view->columnWidth(PointsModel::GradeIn);
    // No curve at K1+000, then the end point a millimetre after it: the grade
    // into it is (97.5 - 100) / 0.001 * 100 = -250000.000 %, wider than the
    // column was.
    points().setData(points().index(1, PointsModel::Radius), "0");
    points().setData(points().index(2, PointsModel::Chainage), "1000.001");
    QCOMPARE(points().index(2, PointsModel::GradeIn).data().toString(), "-250000.000");
    QVERIFY(view->fontMetrics().horizontalAdvance("-250000.000") > gradeIn);
    QVERIFY(fits(2, PointsModel::GradeIn));
    QVERIFY(view->columnWidth(PointsModel::GradeIn) > gradeIn);
    // Back to the crest: the column narrows to its figures again.
    window_->document().undoStack().undo();
    QCOMPARE(points().index(2, PointsModel::GradeIn).data().toString(), "-1.000");
    QCOMPARE(view->columnWidth(PointsModel::GradeIn), gradeIn);
}

void TestProfileWindow::exportsSuggestANameAndKeepTheirFolder()
{
    window_->files().setExportFolder({});  // as on first use
    // A job saved as G320改线.xml; its exports are named after it.
    QDir(dir_.path()).mkdir("jobs");
    QDir(dir_.path()).mkdir("out");
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("jobs/G320改线.xml")};
    QVERIFY(window_->files().saveAs());
    const std::pair<const char*, const char*> exports[] = {
        {"导出逐桩高程表…", "G320改线_逐桩高程表.csv"}, {"导出竖曲线表…", "G320改线_竖曲线表.csv"},
        {"导出土方估算表…", "G320改线_土方估算表.csv"}, {"导出 LandXML…", "G320改线_纵断面.xml"},
        {"导出变坡点…", "G320改线_变坡点.csv"},         {"导出 PDF…", "G320改线_纵断面图.pdf"},
        {"导出 DXF…", "G320改线_纵断面图.dxf"}};
    for (const auto& [command, name] : exports) {
        dialog_ = {};
        actionNamed(window_.get(), command)->trigger();  // cancelled
        QCOMPARE(dialog_.names, QStringList{QString::fromUtf8(name)});
        QCOMPARE(dialog_.folders, QStringList{dir_.filePath("jobs")});
    }
    // The first export goes elsewhere; the next export starts there, 打开 where the job is.
    dialog_ = {};
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("out/stations.csv")};
    actionNamed(window_.get(), "导出逐桩高程表…")->trigger();
    QVERIFY(QFileInfo::exists(dir_.filePath("out/stations.csv")));
    actionNamed(window_.get(), "导出竖曲线表…")->trigger();
    window_->files().open();
    QVERIFY(finishBackgroundWork(window_->tasks()));
    QCOMPARE(dialog_.folders, (QStringList{dir_.filePath("jobs"), dir_.filePath("out"), dir_.filePath("jobs")}));

    // Kept between sessions.
    QVERIFY(window_->close());
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    window_->setNewProfileSource([] { return kCrest; });
    QVERIFY(window_->newProfile());
    dialog_ = {};
    actionNamed(window_.get(), "导出竖曲线表…")->trigger();
    QCOMPARE(dialog_.folders, QStringList{dir_.filePath("out")});
    QCOMPARE(dialog_.names, QStringList{"未命名_竖曲线表.csv"});
}

std::unique_ptr<Form1> TestProfileWindow::openMainWindow(const QStringList& fields)
{
    static FakeFileDialog files;
    static FakeMessageBox boxes;
    auto form = std::make_unique<Form1>(&files, &boxes);
    form->profileLauncher().setDialogs(&dialog_, &prompt_, &messages_);
    for (int k = 0; k < fields.size(); ++k)
        form->findChild<QLineEdit*>(kInputFieldNames[k])->setText(fields[k]);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    form->activateWindow();
    return form;
}

// While a file is read the window repaints, drops what is typed into it,
// shows the indicator after a moment, and 取消 there leaves the profile.
void TestProfileWindow::slowOpenKeepsTheWindowAnswering()
{
    // The cancelled reader runs on after this function returns: it owns its gate.
    auto gate = std::make_shared<Gate>();
    window_->files().setReaders(
        [gate](const QString&) {
            gate->pass();
            talvenor::LoadedJob loaded;
            loaded.project.points = {{0, 10, 0}, {100, 11, 0}};
            return loaded;
        },
        talvenor::loadGroundFile);
    auto* pointsView = window_->findChild<QTableView*>("pointsView");
    auto* drawing = window_->findChild<talvenor::ProfileView*>("profileView");
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    drawing->installEventFilter(&counter);

    // The window goes on while the file is read: it repaints, and what is
    // typed into it goes nowhere.
    QVERIFY(window_->openFile(dir_.filePath("slow.xml")));
    {
        const auto releaseAtExit = qScopeGuard([&] { gate->open(); });
        pointsView->setCurrentIndex(points().index(1, PointsModel::Elevation));
        QTest::keyClicks(pointsView, "7");
        QTest::keyClick(pointsView, Qt::Key_Return);
        drawing->update();
        QTRY_VERIFY(paints > 0);
        QProgressDialog* progress = nullptr;
        QTRY_VERIFY((progress = window_->findChild<QProgressDialog*>()) && progress->isVisible());
        QVERIFY(progress->labelText().contains("slow.xml"));
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == "取消");
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!window_->tasks().busy());
    }
    QCOMPARE(*points().points(), kCrest);  // the typed key went nowhere, the cancelled file changed nothing
    QCOMPARE(window_->document().undoStack().count(), 0);
    QVERIFY(window_->files().filePath().isEmpty());
    QVERIFY(messages_.shown.isEmpty());
    QTRY_VERIFY(!window_->findChild<QProgressDialog*>());
}

void TestProfileWindow::f2OpensOneWindowAndRaisesIt()
{
    window_.reset();
    auto form = openMainWindow({});
    QVERIFY(form);
    QVERIFY(!form->profileLauncher().window());
    QTest::keyClick(form.get(), Qt::Key_F2);
    QPointer<ProfileWindow> opened = form->profileLauncher().window();
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QCOMPARE(opened->pointsModel().pointCount(), 0);  // no case: an empty profile
    QTest::keyClick(form.get(), Qt::Key_F2);
    QCOMPARE(form->profileLauncher().window(), opened.data());
    const auto tops = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(tops.begin(), tops.end(),
                           [](QWidget* w) { return qobject_cast<ProfileWindow*>(w) && w->isVisible(); }),
             1);
    form.reset();
    QTRY_VERIFY(!opened);  // goes with the main window
}

void TestProfileWindow::contextMenuHasItsTwoEntries()
{
    window_.reset();
    auto form = openMainWindow({});
    QVERIFY(form);
    QCOMPARE(form->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(form->actions().size(), 2);
    QAction* entry = form->actions().first();
    QCOMPARE(form->actions().last()->text(), "用户手册");
    QCOMPARE(entry->text(), "纵断面与逐桩高程表…  F2");
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F2));
    // The background and every label show the window's menu with the entry.
    QList<QWidget*> places{form.get()};
    for (QLabel* label : form->findChildren<QLabel*>())
        places << label;
    for (QWidget* place : places) {
        QStringList shown;
        QTimer::singleShot(0, this, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = actionTexts(menu);
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), place->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(place, &event);
        QCOMPARE(shown, (QStringList{"纵断面与逐桩高程表…  F2", "用户手册"}));
    }
    entry->trigger();
    QVERIFY(form->profileLauncher().window());
}

void TestProfileWindow::newProfileStartsFromTheCase_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Points>("expected");
    QTest::newRow("crest, T 150 m") << QStringList{"1000", "100", "2", "-1", "10", "1100"}
                                    << Points{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};
    QTest::newRow("sag, T 100 m, K notation")
        << QStringList{"K2+000", "50", "-1.5", "0.5", "10", ""}
        << Points{{1800, 53, 0}, {2000, 50, 10000}, {2200, 51, 0}};
    QTest::newRow("no curve: 100 m either side") << QStringList{"500", "10", "1", "2", "0", ""}
                                                 << Points{{400, 9, 0}, {500, 10, 0}, {600, 12, 0}};
    QTest::newRow("no case: empty") << QStringList{"1000", "100", "", "-1", "10", ""} << Points{};
}

void TestProfileWindow::newProfileStartsFromTheCase()
{
    QFETCH(QStringList, fields);
    QFETCH(Points, expected);
    window_.reset();
    auto form = openMainWindow(fields);
    QVERIFY(form);
    ProfileWindow* opened = form->profileLauncher().show();
    const auto got = opened->pointsModel().points();
    QCOMPARE(got->size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QCOMPARE(got->at(k).chainage, expected[k].chainage);
        QCOMPARE(got->at(k).elevation, expected[k].elevation);
        QCOMPARE(got->at(k).radius, expected[k].radius);
    }
    QVERIFY(!opened->isWindowModified());
}

void TestProfileWindow::closingTheMainWindowAsksAboutChanges_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("do not save: both close") << Answer::Discard << true;
    QTest::newRow("cancel: both stay") << Answer::Cancel << false;
}

void TestProfileWindow::closingTheMainWindowAsksAboutChanges()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    window_.reset();
    auto form = openMainWindow({});
    QVERIFY(form);
    QPointer<ProfileWindow> opened = form->profileLauncher().show();
    opened->pointsModel().paste("0\t10\n100\t11\n", 0, 0, PointsModel::PasteMode::Overwrite);
    prompt_.answers << answer;
    QCOMPARE(form->close(), closes);
    QCOMPARE(prompt_.asked.size(), 1);
    QCOMPARE(form->isVisible(), !closes);
    if (closes)
        QTRY_VERIFY(!opened);
    else
        QVERIFY(opened && opened->isVisible());
    if (opened)
        opened->document().undoStack().setClean();
}

QTEST_MAIN(TestProfileWindow)
#include "tst_profile_window.moc"
