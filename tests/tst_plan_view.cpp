#include <QtTest>

#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>

#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "ui/plan/plan_parts.h"
#include "ui/plan/plan_points_model.h"
#include "ui/plan/plan_tab.h"
#include "ui/plan/plan_table_tab.h"
#include "ui/plan/plan_view.h"
#include "ui/plan/report_rows_model.h"
#include "ui/profile/findings_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/points_model.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/profile_window.h"

using namespace talvenor;

namespace {

const std::vector<AlignmentPoint> kCrest{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};

// North 1000 m from QD (0, 0) to JD1, then east 1000 m to ZD, turning
// right 90° on R 300 without spirals: T = 300, L = 150π, so ZY at 700,
// QZ at 700 + 75π = 935.619, YZ at 1171.239 and ZD at 1871.239.
PlanLayout rightAngle()
{
    return {{{{}, 0, 0, 0, 0, 0}, {{}, 1000, 0, 300, 0, 0}, {{}, 1000, 1000, 0, 0, 0}}, 0};
}

QPoint pixel(const PlanView& view, double x, double y) { return view.mapping().toWidget(x, y).toPoint(); }

QString cell(const QAbstractItemModel& model, int row, const QString& column)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == column)
            return model.index(row, c).data().toString();
    return QStringLiteral("no column ") + column;
}

int rowWith(const QAbstractItemModel& model, int column, const QString& text)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, column).data().toString() == text)
            return r;
    return -1;
}

}  // namespace

class TestPlanView : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        settings_.clear();
        window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
        window_->setNewProfileSource([] { return kCrest; });
        QVERIFY(window_->newProfile());
        window_->resize(1200, 900);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(window_->document().setPlan(QStringLiteral("输入平面线形"), rightAngle()));
        window_->drawingTabs().setCurrentWidget(&window_->planParts().tab());
        view().showWhole();
    }
    void cleanup()
    {
        window_->document().undoStack().setClean();
        window_.reset();
    }

    // Pressing on JD1 and moving it by real mouse events drags it, its
    // coordinates snapped to the metre; the stations and the tables follow,
    // and the whole drag is one undo step.
    void aJdDraggedIsOneSnappedStep()
    {
        QUndoStack& undo = window_->document().undoStack();
        const int steps = undo.count();
        QTest::mousePress(&view(), Qt::LeftButton, {}, pixel(view(), 1000, 0));
        QCOMPARE(view().selectedPoint(), 1);
        for (int k = 1; k <= 5; ++k)
            QTest::mouseMove(&view(), pixel(view(), 1000 + 8 * k, 3 * k));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, pixel(view(), 1040, 15));
        const IntersectionPoint& moved = window_->document().job().plan.points[1];
        // Whole metres, within a pixel of where the pointer let go.
        const double pixelMetres = 1 / view().mapping().pixelsPerMetre;
        QCOMPARE(moved.x, std::round(moved.x));
        QCOMPARE(moved.y, std::round(moved.y));
        QVERIFY(std::fabs(moved.x - 1040) <= pixelMetres + 0.5);
        QVERIFY(std::fabs(moved.y - 15) <= pixelMetres + 0.5);
        QCOMPARE(moved.radius, 300.0);
        QCOMPARE(undo.count(), steps + 1);
        QCOMPARE(undo.undoText(), QStringLiteral("拖动 JD1"));
        // JD1's station is QD's plus the leg to it.
        ReportRowsModel& curves = window_->planParts().curveTab().model();
        QCOMPARE(cell(curves, 1, QStringLiteral("交点桩号")),
                 QString::fromStdString(formatStation(std::hypot(moved.x, moved.y))));
        undo.undo();
        QCOMPARE(window_->document().job().plan, rightAngle());
        QCOMPARE(cell(curves, 1, QStringLiteral("交点桩号")), QStringLiteral("K1+000.000"));
    }

    void escapeTakesTheDragBack()
    {
        const int steps = window_->document().undoStack().count();
        QTest::mousePress(&view(), Qt::LeftButton, {}, pixel(view(), 1000, 0));
        QTest::mouseMove(&view(), pixel(view(), 1030, 20));
        QVERIFY(window_->document().job().plan != rightAngle());
        QTest::keyClick(&view(), Qt::Key_Escape);
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, pixel(view(), 1030, 20));
        QCOMPARE(window_->document().job().plan, rightAngle());
        QCOMPARE(window_->document().undoStack().count(), steps);
    }

    // A double-click on the polygon puts a JD without a curve on the leg;
    // selected, Delete takes it out again: an undo step each.
    void insertedAndDeletedOnTheView()
    {
        QUndoStack& undo = window_->document().undoStack();
        const int steps = undo.count();
        QTest::mouseDClick(&view(), Qt::LeftButton, {}, pixel(view(), 400, 0));
        const PlanLayout& inserted = window_->document().job().plan;
        QCOMPARE(inserted.points.size(), std::size_t(4));
        QCOMPARE(inserted.points[1].y, 0.0);
        QVERIFY(std::fabs(inserted.points[1].x - 400) <= 1 / view().mapping().pixelsPerMetre + 0.5);
        QCOMPARE(inserted.points[1].radius, 0.0);
        QCOMPARE(undo.count(), steps + 1);
        QCOMPARE(undo.undoText(), QStringLiteral("插入交点"));
        QCOMPARE(view().selectedPoint(), 1);
        QTest::keyClick(&view(), Qt::Key_Delete);
        QCOMPARE(window_->document().job().plan, rightAngle());
        QCOMPARE(undo.count(), steps + 2);
        QCOMPARE(undo.undoText(), QStringLiteral("删除 JD1"));
        // Three points are the least: Delete on JD1 is refused and says so.
        view().setSelectedPoint(1);
        QTest::keyClick(&view(), Qt::Key_Delete);
        QCOMPARE(window_->document().job().plan, rightAngle());
        QCOMPARE(undo.count(), steps + 2);
    }

    // A JD inserted on a straight and dragged off it takes the largest
    // round radius that fits.
    void aStraightJdDraggedTakesARadius()
    {
        window_->planParts().tab().insertPoint();  // before ZD: (1000, 500)
        const PlanLayout& plan = window_->document().job().plan;
        QCOMPARE(plan.points.size(), std::size_t(4));
        QCOMPARE(plan.points[2].x, 1000.0);
        QCOMPARE(plan.points[2].y, 500.0);
        QTest::mousePress(&view(), Qt::LeftButton, {}, pixel(view(), 1000, 500));
        QTest::mouseMove(&view(), pixel(view(), 1100, 500));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, pixel(view(), 1100, 500));
        const IntersectionPoint& jd = window_->document().job().plan.points[2];
        QVERIFY(jd.x > 1000);
        QVERIFY(jd.radius > 0);
        QVERIFY(window_->document().solution()->plan);
    }

    // R typed in the points table: the curve table follows (α 90°: T = R).
    void radiusTyped()
    {
        PlanPointsModel& points = window_->planParts().tab().pointsModel();
        QVERIFY(points.setData(points.index(1, PlanPointsModel::Radius), QStringLiteral("250")));
        QCOMPARE(window_->document().job().plan.points[1].radius, 250.0);
        QCOMPARE(window_->document().undoStack().undoText(), QStringLiteral("修改 JD1 的 R"));
        ReportRowsModel& curves = window_->planParts().curveTab().model();
        QCOMPARE(cell(curves, 1, QStringLiteral("切线长T1")), QStringLiteral("250.000"));
        QSignalSpy refused(&points, &PlanPointsModel::editRefused);
        QVERIFY(!points.setData(points.index(1, PlanPointsModel::SpiralIn), QStringLiteral("八十")));
        QCOMPARE(refused.count(), 1);
        // A layout that forms no route marks the cell with its problem.
        QVERIFY(points.setData(points.index(1, PlanPointsModel::Radius), QStringLiteral("0")));
        QVERIFY(!window_->document().solution()->plan);
        QVERIFY(!points.index(1, PlanPointsModel::Name).data(Qt::ToolTipRole).toString().isEmpty()
                || !points.index(1, PlanPointsModel::Radius).data(Qt::ToolTipRole).toString().isEmpty());
        QCOMPARE(window_->planParts().coordinateTab().model().rowCount(), 0);
    }

    // Clicking the route marks its station there and on the profile drawing;
    // selecting a profile point marks its station in the plan.
    void stationsSelectedInEitherView()
    {
        // K1+000 lies 300 m along the arc from ZY (700, 0) about the centre
        // (700, 300): X = 700 + 300 sin 1 = 952.441, Y = 300 − 300 cos 1 = 137.909.
        QTest::mouseClick(&view(), Qt::LeftButton, {}, pixel(view(), 952.441, 137.909));
        QVERIFY(view().markedStation());
        QVERIFY(std::fabs(*view().markedStation() - 1000) <= 2 / view().mapping().pixelsPerMetre);
        QCOMPARE(window_->profileView().markedStation(), view().markedStation());
        window_->tables().setCurrentIndex(0);
        QTableView* points = window_->findChild<QTableView*>(QStringLiteral("pointsView"));
        points->setCurrentIndex(window_->pointsModel().index(2, 0));
        QCOMPARE(view().markedStation().value_or(0), 1250.0);
    }

    // The plan chapter's findings name their JD in the findings view.
    void planFindingsAreShown()
    {
        window_->setDesignSpeed(80);
        PlanPointsModel& points = window_->planParts().tab().pointsModel();
        QVERIFY(points.setData(points.index(1, PlanPointsModel::Radius), QStringLiteral("100")));
        FindingsModel& findings = window_->findingsModel();
        int planRow = -1;
        for (int r = 0; r < findings.rowCount(); ++r)
            if (findings.intersectionOf(r) == 1) {
                planRow = r;
                QVERIFY(findings.index(r, 1).data().toString().startsWith(QStringLiteral("JD1")));
            }
        QVERIFY(planRow >= 0);
        // Activating it shows its JD in the plan.
        window_->drawingTabs().setCurrentIndex(0);
        view().setSelectedPoint(-1);
        auto* findingsView = window_->findChild<QTableView*>(QStringLiteral("findings"));
        QVERIFY(findingsView);
        emit findingsView->activated(findings.index(planRow, 0));
        QCOMPARE(window_->drawingTabs().currentWidget(), &window_->planParts().tab());
        QCOMPARE(view().selectedPoint(), 1);
    }

    // The 逐桩坐标表 at 20 m: the multiples 0 … 1860 (94 rows, QD and ZY
    // among them) and QZ, YZ and ZD; written to CSV as shown.
    void coordinateTableShownAndExported()
    {
        ReportRowsModel& coordinates = window_->planParts().coordinateTab().model();
        QCOMPARE(coordinates.rowCount(), 97);
        const int k1000 = rowWith(coordinates, 0, QStringLiteral("K1+000.000"));
        QVERIFY(k1000 > 0);
        QCOMPARE(cell(coordinates, k1000, QStringLiteral("X")), QStringLiteral("952.441"));
        QCOMPARE(cell(coordinates, k1000, QStringLiteral("Y")), QStringLiteral("137.909"));
        QCOMPARE(cell(coordinates, rowWith(coordinates, 0, QStringLiteral("K0+935.619")), QStringLiteral("备注")),
                 QStringLiteral("JD1 QZ"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("坐标.csv"));
        dialog_.answers << FakeFileDialog::Answer(path);
        window_->planParts().exportCoordinatesAction()->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 98);
        QVERIFY(lines[0].contains(QStringLiteral("桩号")));
        QVERIFY(lines[k1000 + 1].startsWith(QStringLiteral("K1+000.000,952.441,137.909")));
        // Printed after the sheets and the profile's tables.
        QStringList titles;
        for (const ReportPageHeading& page : profileReportPages(window_->report()))
            if (!titles.contains(page.title))
                titles << page.title;
        QVERIFY(titles.size() >= 2);
        QCOMPARE(titles.mid(titles.size() - 2), (QStringList{QStringLiteral("直线、曲线及转角表"), QStringLiteral("逐桩坐标表")}));
    }

private:
    PlanView& view() { return window_->planParts().tab().view(); }

    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    std::unique_ptr<ProfileWindow> window_;
};

QTEST_MAIN(TestPlanView)
#include "tst_plan_view.moc"
