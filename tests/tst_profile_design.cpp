// Designing a profile in the window: points dragged on the drawing with real
// mouse events, moved with the keyboard, inserted and removed; the curve
// through a place; the controls turning red and the earthwork following.
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include "calc/station_table.h"
#include "calc/sheet/sheet_set.h"
#include "support/background_work.h"
#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "support/recording_sink.h"
#include "ui/place_dialog.h"
#include "support/scratch_files.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/points_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/background_tasks.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/profile_window.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/station_table_model.h"

using talvenor::AlignmentPoint;
using talvenor::PointsModel;
using talvenor::ProfilePlace;
using talvenor::ProfileView;
using talvenor::ProfileWindow;
using Points = std::vector<AlignmentPoint>;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(talvenor::AlignmentPoint)
Q_DECLARE_METATYPE(std::optional<talvenor::ProfilePlace>)

namespace {

// A peak at K0+200: +2 % up from 100 m, -2 % down, no curves, so that every
// place on the design line is known by hand.
const Points kPeak{{0, 100, 0}, {200, 104, 0}, {400, 100, 0}};

// Snapping at 10 m and 0.1 %: a pixel of the drawing is well under half a
// step, so a drag lands on the step the test aims at.
void useCoarseSnapping(ProfileWindow& window)
{
    window.findChild<QComboBox*>("snapChainageStep")->setCurrentIndex(2);
    window.findChild<QComboBox*>("snapGradeStep")->setCurrentIndex(2);
    // The job's snapping, chosen before the test's own edits.
    window.document().undoStack().clear();
}

}  // namespace

class TestProfileDesign : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dragMovesAPointAsOneUndoStep_data();
    void dragMovesAPointAsOneUndoStep();
    void aDragAtTheWholeProfileMovesBySnappingSteps_data();
    void aDragAtTheWholeProfileMovesBySnappingSteps();
    void escapeDuringADragPutsThePointBack();
    void undoDuringADragEndsIt();
    void aDragIntoAnOverlapSlidesOrShrinksTheCurve_data();
    void aDragIntoAnOverlapSlidesOrShrinksTheCurve();
    void derivedColumnsWidenDuringADragAndFitAfterIt();
    void labelByThePointerGivesThePointsFigures();
    void arrowKeysMoveTheSelectedPointBySnapSteps();
    void doubleClickOnTheLineInsertsAPoint();
    void deleteRemovesTheSelectedPoint();
    void brokenControlTurnsRedAndRecoversWhileDragging();
    void earthworkTotalsFollowTheDrag();
    void curveThroughAPlace_data();
    void curveThroughAPlace();
    void snappingIsRemembered();
    void sheetsDrawTheJobsFeatures();
    void placeDialogTakesAStationAndAnElevation();
    void projectRoundTripThroughTheWindow();
    void everyPartOfTheJobMarksItModified_data();
    void everyPartOfTheJobMarksItModified();

private:
    ProfileView& view() { return window_->profileView(); }
    PointsModel& points() { return window_->pointsModel(); }
    QPoint at(double chainage, double elevation) { return view().mapping().toPainter(chainage, elevation).toPoint(); }
    void setGround(const QByteArray& csv);
    void changePart(int part, bool forward);
    QAction* action(const QString& text) const
    {
        for (QAction* a : window_->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    PrivateSettings settings_;
    QTemporaryDir dir_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    FakePlaceDialog places_;
    std::unique_ptr<ProfileWindow> window_;
};

void TestProfileDesign::init()
{
    settings_.clear();
    dialog_ = {};
    prompt_ = {};
    messages_ = {};
    places_ = {};
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_, &places_);
    window_->setNewProfileSource([] { return kPeak; });
    QVERIFY(window_->newProfile());
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    useCoarseSnapping(*window_);
    view().showWhole();
}

void TestProfileDesign::cleanup()
{
    if (window_)
        window_->document().undoStack().setClean();
    window_.reset();
}

void TestProfileDesign::setGround(const QByteArray& csv)
{
    const QString path = dir_.filePath("ground.csv");
    writeFileBytes(path, csv);
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(window_->files().importGround());
    QVERIFY(finishBackgroundWork(window_->tasks()));
}

void TestProfileDesign::dragMovesAPointAsOneUndoStep_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<double>("toChainage");
    QTest::addColumn<double>("toElevation");
    QTest::addColumn<AlignmentPoint>("moved");
    // Aimed at 2.2 % from the start over 230 m: snapped to K0+230 and 2.2 %.
    QTest::newRow("free") << Qt::KeyboardModifiers() << 230.0 << 105.06 << AlignmentPoint{230, 100 + 0.022 * 230, 0};
    // Shift keeps the chainage: 3 % from the start, 106 m.
    QTest::newRow("shift moves it up and down only")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << 240.0 << 106.0 << AlignmentPoint{200, 106, 0};
    // Ctrl keeps the elevation: the chainage snaps to K0+260.
    QTest::newRow("ctrl moves it along only")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 261.0 << 105.5 << AlignmentPoint{260, 104, 0};
}

void TestProfileDesign::dragMovesAPointAsOneUndoStep()
{
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(double, toChainage);
    QFETCH(double, toElevation);
    QFETCH(AlignmentPoint, moved);
    QUndoStack& undo = window_->document().undoStack();
    const int steps = undo.count();
    auto designAt = [&](double chainage) {
        for (const talvenor::StationRow& row : window_->stationModel().rows())
            if (row.chainage == chainage)
                return row.designElevation;
        return std::nan("");
    };
    QCOMPARE(designAt(100), 102.0);

    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(210, 105));
    QVERIFY(view().isDraggingPoint());
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, held, at(toChainage, toElevation));
    // Live: the points, the station table and the title follow before the release.
    QCOMPARE(points().points()->at(1).chainage, moved.chainage);
    QCOMPARE(points().points()->at(1).elevation, moved.elevation);
    const double gradeIn = (moved.elevation - 100) / moved.chainage;
    QCOMPARE(designAt(100), 100 + gradeIn * 100);
    QCOMPARE(undo.count(), steps);
    QTest::mouseRelease(&view(), Qt::LeftButton, held, at(toChainage, toElevation));

    QVERIFY(!view().isDraggingPoint());
    QCOMPARE(undo.count(), steps + 1);
    QCOMPARE(undo.undoText(), "移动变坡点");
    QVERIFY(window_->isWindowModified());
    QCOMPARE(points().points()->at(0), kPeak[0]);
    QCOMPARE(points().points()->at(2), kPeak[2]);
    undo.undo();
    QCOMPARE(*points().points(), kPeak);
    QCOMPARE(designAt(100), 102.0);
    undo.redo();
    QCOMPARE(points().points()->at(1).chainage, moved.chainage);
}

void TestProfileDesign::aDragAtTheWholeProfileMovesBySnappingSteps_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::newRow("along (Ctrl)") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("up and down (Shift)") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// 10 km seen whole: a pixel covers many metres of chainage and many
// hundredths of a percent of grade over the 5 km grade. Pulled a pixel at a
// time, the point goes from one multiple of a round step to the next, never
// by the odd metres a pixel covers: every step between the places it visits
// is the same, a whole number of snapping steps (1 m, 0.01 %), at least what
// a pixel covers and, on a 1-2-5 scale, under 2.5 times that.
void TestProfileDesign::aDragAtTheWholeProfileMovesBySnappingSteps()
{
    QFETCH(Qt::KeyboardModifiers, held);
    window_->setNewProfileSource([] { return Points{{0, 100, 0}, {5000, 150, 0}, {10000, 100, 0}}; });
    QVERIFY(window_->newProfile());
    window_->findChild<QComboBox*>("snapChainageStep")->setCurrentIndex(0);
    window_->findChild<QComboBox*>("snapGradeStep")->setCurrentIndex(0);
    view().showWhole();
    const bool along = held & Qt::ControlModifier;
    const talvenor::ProfileMapping& m = view().mapping();
    const double perPixel = along ? m.metresPerUnit() : m.verticalMetresPerUnit() / 5000;
    const double snapStep = along ? 1 : 0.0001;
    QVERIFY2(perPixel > 3 * snapStep, qPrintable(QString::number(perPixel)));

    const QPoint start = at(5000, 150);
    QTest::mousePress(&view(), Qt::LeftButton, {}, start);
    const QPoint direction = along ? QPoint(1, 0) : QPoint(0, -1);
    std::vector<double> visited;  // chainages or grades in from the start point
    for (int pixel = 12; pixel <= 60; ++pixel) {
        QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, held, start + pixel * direction);
        QVERIFY(view().isDraggingPoint());
        const AlignmentPoint p = points().points()->at(1);
        const double value = along ? p.chainage : (p.elevation - 100) / p.chainage;
        if (visited.empty() || value != visited.back())
            visited.push_back(value);
    }
    QTest::mouseRelease(&view(), Qt::LeftButton, held, start + 60 * direction);
    QVERIFY2(visited.size() >= 8, qPrintable(QString::number(visited.size())));
    const double step = visited[1] - visited[0];
    QVERIFY2(step >= perPixel && step < 2.5 * perPixel,
             qPrintable(QStringLiteral("%1 per pixel, step %2").arg(perPixel).arg(step)));
    const double steps = step / snapStep;
    QCOMPARE(steps, std::round(steps));
    for (std::size_t k = 1; k < visited.size(); ++k) {
        QVERIFY2(std::abs(visited[k] - visited[k - 1] - step) < 1e-9 * std::max(1.0, std::abs(visited[k])),
                 qPrintable(QStringLiteral("%1 then %2").arg(visited[k - 1], 0, 'g', 17).arg(visited[k], 0, 'g', 17)));
        const double multiples = visited[k] / step;
        QVERIFY(std::abs(multiples - std::round(multiples)) < 1e-6);
    }
    QCOMPARE(window_->document().undoStack().undoText(), "移动变坡点");
}

void TestProfileDesign::escapeDuringADragPutsThePointBack()
{
    QUndoStack& undo = window_->document().undoStack();
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(215, 103));
    QTest::mouseMove(&view(), at(230, 102));
    QVERIFY(points().points()->at(1) != kPeak[1]);
    QTest::keyClick(&view(), Qt::Key_Escape);
    QCOMPARE(*points().points(), kPeak);
    QVERIFY(!view().isDraggingPoint());
    QTest::mouseMove(&view(), at(300, 90));  // the rest of the gesture moves nothing
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(300, 90));
    QCOMPARE(*points().points(), kPeak);
    QCOMPARE(undo.count(), 0);
    QVERIFY(!window_->isWindowModified());
}

void TestProfileDesign::undoDuringADragEndsIt()
{
    points().setData(points().index(2, PointsModel::Elevation), "99");
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(215, 106));
    QTest::mouseMove(&view(), at(230, 106));
    window_->document().undoStack().undo();  // Ctrl+Z while the button is held
    QVERIFY(!view().isDraggingPoint());
    QCOMPARE(*points().points(), kPeak);  // the drag put back, then the edit undone
    QTest::mouseMove(&view(), at(250, 108));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(250, 108));
    QCOMPARE(*points().points(), kPeak);
    QCOMPARE(window_->document().undoStack().count(), 1);  // the edit, to redo
}

// With R 4000 m at K0+200, the point pulled along to K0+350 would make a
// curve (T = 4000 x (4/350 + 4/50) / 2 = 183 m) reach past the end point.
// While a point is dragged the columns of its figures widen as they need;
// once it is let go they fit what it left.
void TestProfileDesign::derivedColumnsWidenDuringADragAndFitAfterIt()
{
    auto* table = window_->findChild<QTableView*>("pointsView");
    const int gradeOut = table->columnWidth(PointsModel::GradeOut);
    QCOMPARE(points().index(1, PointsModel::GradeOut).data().toString(), "-2.000");
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(210, 105));
    QTest::mouseMove(&view(), at(390, 25100));  // about -250000 % over the last 10 m
    QVERIFY(view().isDraggingPoint());
    const QString steep = points().index(1, PointsModel::GradeOut).data().toString();
    QVERIFY2(steep.size() >= 11, qPrintable(steep));
    QVERIFY(table->fontMetrics().horizontalAdvance(steep) < table->columnWidth(PointsModel::GradeOut));
    QVERIFY(table->columnWidth(PointsModel::GradeOut) > gradeOut);
    QTest::mouseMove(&view(), at(200, 104));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(200, 104));
    QCOMPARE(points().index(1, PointsModel::GradeOut).data().toString(), "-2.000");
    QCOMPARE(table->columnWidth(PointsModel::GradeOut), gradeOut);
}

void TestProfileDesign::aDragIntoAnOverlapSlidesOrShrinksTheCurve_data()
{
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<AlignmentPoint>("released");
    // R 4000 m at K0+200 pulled along at 104 m (Ctrl) to K0+350: the grades
    // 4/c and -4/(400-c) make T = 2000 (4/c + 4/(400-c)), which must stay
    // within the 400 - c m to the end point. At c = 300: T = 106.7 > 100; at
    // c = 290: T = 100.3 <= 110. On the 10 m grid the point slides to K0+290.
    QTest::newRow("slides along the limit") << false << AlignmentPoint{290, 104, 4000};
    // With 缩小半径 the point goes to K0+350 and its curve shrinks: Δg =
    // 4/350 + 4/50 = 0.0914286, T <= 50 m needs R <= 100 / Δg = 1093.75 m,
    // rounded down to the 10 m step: 1090 m.
    QTest::newRow("shrinks the pushed curve") << true << AlignmentPoint{350, 104, 1090};
}

void TestProfileDesign::aDragIntoAnOverlapSlidesOrShrinksTheCurve()
{
    QFETCH(bool, shrink);
    QFETCH(AlignmentPoint, released);
    window_->findChild<QAction*>("shrinkOnOverlap")->setChecked(shrink);
    points().setData(points().index(1, PointsModel::Radius), "4000");
    QUndoStack& undo = window_->document().undoStack();
    const int steps = undo.count();
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, Qt::ControlModifier, at(230, 104));
    QCOMPARE(points().points()->at(1), (AlignmentPoint{230, 104, 4000}));
    QVERIFY(window_->statusBar()->currentMessage().isEmpty());
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, Qt::ControlModifier, at(350, 104));
    // Never stopped dead: the drag goes on, and the status line says what it did.
    QCOMPARE(points().points()->at(1), released);
    QVERIFY(points().alignment());
    QVERIFY(view().isDraggingPoint());
    const QString said = window_->statusBar()->currentMessage();
    QVERIFY2(said.contains(shrink ? "缩小半径" : "滑"), qPrintable(said));
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::ControlModifier, at(350, 104));
    QCOMPARE(undo.count(), steps + 1);
    QCOMPARE(points().points()->at(1), released);
    undo.undo();
    QCOMPARE(points().points()->at(1), (AlignmentPoint{200, 104, 4000}));
}

void TestProfileDesign::labelByThePointerGivesThePointsFigures()
{
    setGround("桩号,地面高程\n0,99\n400,103\n");
    QVERIFY(view().pointLabelText().isEmpty());
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(210, 105));
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, Qt::ShiftModifier, at(200, 106));
    // 3 % in over 200 m, -3 % out; the ground is at 101 there: 5 m of fill.
    QCOMPARE(view().pointLabelText(), "桩号 K0+200.000\n高程 106.000\n坡度 入 3.000%  出 -3.000%\n"
                                      "坡长 前 200.000  后 200.000\n填高 5.000\nR 0.000  T 0.000  E 0.000");
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(200, 106));
    QVERIFY(view().pointLabelText().isEmpty());
}

void TestProfileDesign::arrowKeysMoveTheSelectedPointBySnapSteps()
{
    QUndoStack& undo = window_->document().undoStack();
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(200, 104));
    QCOMPARE(view().selectedPoint(), 1);
    QCOMPARE(window_->findChild<QTableView*>("pointsView")->currentIndex().row(), 1);
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Right);
    QCOMPARE(points().points()->at(1), (AlignmentPoint{210, 104, 0}));
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier);  // ten steps
    QCOMPARE(points().points()->at(1), (AlignmentPoint{310, 104, 0}));
    QVERIFY(view().pointLabelText().startsWith("桩号 K0+310.000"));
    // Up: the grade in, 4/310 = 1.29 %, to the next 0.1 %: 1.3 %.
    QTest::keyClick(&view(), Qt::Key_Up);
    QCOMPARE(points().points()->at(1).chainage, 310.0);
    QCOMPARE(points().points()->at(1).elevation, 100 + 0.013 * 310);
    QCOMPARE(undo.count(), 3);
    // Ten steps more would pass the end point: refused, and said so.
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(points().points()->at(1).chainage, 310.0);
    QCOMPARE(undo.count(), 3);
    QVERIFY2(window_->statusBar()->currentMessage().contains("不能移到"), qPrintable(window_->statusBar()->currentMessage()));
    // Ctrl with an arrow pans and edits nothing.
    const double left = view().mapping().visibleChainageFrom();
    QTest::keyClick(&view(), Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(view().mapping().visibleChainageFrom() < left);
    QCOMPARE(undo.count(), 3);
    for (int k = 0; k < 3; ++k)
        undo.undo();
    QCOMPARE(*points().points(), kPeak);
}

void TestProfileDesign::doubleClickOnTheLineInsertsAPoint()
{
    QUndoStack& undo = window_->document().undoStack();
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(100, 108));  // well above the line: nothing
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(100, 108));
    QCOMPARE(points().pointCount(), 3);
    // On the line near K0+100 (the chainage snaps to 10 m).
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(101, 102.02));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(101, 102.02));
    QCOMPARE(points().pointCount(), 4);
    QCOMPARE(points().points()->at(1).chainage, 100.0);
    QCOMPARE(points().points()->at(1).elevation, 102.0);
    QCOMPARE(points().points()->at(1).radius, 0.0);
    QCOMPARE(view().selectedPoint(), 1);
    QCOMPARE(undo.count(), 1);
    QCOMPARE(undo.undoText(), "插入变坡点");

    // Inside a curve it is refused, and the status line says why.
    // Grades of 2 % and -2 % at K0+200 with R 4000 m: T 80 m, the curve from
    // K0+120 to K0+280, (80 - 50)² / 8000 = 0.1125 m under the tangent at K0+250.
    points().setData(points().index(2, PointsModel::Radius), "4000");
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(250, 103 - 0.1125));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(250, 103 - 0.1125));
    QCOMPARE(points().pointCount(), 4);
    QVERIFY2(window_->statusBar()->currentMessage().contains("竖曲线内"), qPrintable(window_->statusBar()->currentMessage()));
}

void TestProfileDesign::deleteRemovesTheSelectedPoint()
{
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(200, 104));
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Delete);
    QCOMPARE(*points().points(), (Points{kPeak[0], kPeak[2]}));
    QCOMPARE(window_->document().undoStack().count(), 1);
    window_->document().undoStack().undo();
    QCOMPARE(*points().points(), kPeak);
}

// A control at K0+150 that the design line must not pass below: 104 m, and
// the line is at 103 there.
void TestProfileDesign::brokenControlTurnsRedAndRecoversWhileDragging()
{
    talvenor::RouteFeaturesModel& features = window_->featuresModel();
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::Station), "150"));
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::MinElevation), "104"));
    const QModelIndex row = features.index(0, talvenor::RouteFeaturesModel::Name);
    QVERIFY(row.data(Qt::BackgroundRole).isValid());
    QVERIFY(row.data(Qt::ToolTipRole).toString().contains("差 1.000 m"));
    auto pointColour = [&] { return view().grab().toImage().pixelColor(at(200, 104) * view().devicePixelRatio()); };
    QVERIFY(pointColour() != QColor(215, 0, 0));  // red only when it is the point being designed
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(200, 104));
    QCOMPARE(pointColour(), QColor(215, 0, 0));  // the point governing K0+150

    // Dragged up to 3 % (the line at 104.5 m at K0+150): the control holds, live.
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(200, 104));
    QTest::mouseMove(&view(), at(200, 105));
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, Qt::ShiftModifier, at(200, 106));
    QVERIFY(!row.data(Qt::BackgroundRole).isValid());
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(200, 106));
    QVERIFY(pointColour() != QColor(215, 0, 0));
    window_->document().undoStack().undo();
    QVERIFY(row.data(Qt::BackgroundRole).isValid());
}

// Level design line at 100 m over ground from 99 m to 101 m: 1 m of fill at
// K0+000, 1 m of cut at K0+100, the change at K0+050. With B 10 m, 1:2 and
// 1:1: fill area 1 (10 + 2) = 12 m², cut area 1 (10 + 1) = 11 m², each over
// the 50 m on its side of the zero point: 12 / 2 x 50 = 300 m³ of fill and
// 11 / 2 x 50 = 275 m³ of cut.
void TestProfileDesign::earthworkTotalsFollowTheDrag()
{
    window_->setNewProfileSource([] { return Points{{0, 100, 0}, {100, 100, 0}}; });
    QVERIFY(window_->newProfile());
    window_->setStationInterval("100");
    setGround("桩号,地面高程\n0,99\n100,101\n");
    talvenor::EarthworkTab& tab = window_->tables().earthworkTab();
    tab.setShapeTexts("10", "2", "1");
    QCOMPARE(window_->document().job().settings.earthwork, (talvenor::EarthworkTemplate{10, 2, 1}));
    QCOMPARE(window_->earthworkTotalsText(), "土方估算：填方 300.000 m³  挖方 275.000 m³  填挖差 +25.000 m³");
    const talvenor::EarthworkTableModel& table = tab.model();
    QCOMPARE(table.index(table.totalsRow(), 0).data().toString(), "合计");
    QCOMPARE(table.index(table.totalsRow(), 5).data().toString(), "300.000");
    QCOMPARE(table.index(table.totalsRow(), 6).data().toString(), "275.000");
    QCOMPARE(table.index(1, 2).data().toString(), "1.000");   // 挖深 at K0+100
    QCOMPARE(table.index(1, 4).data().toString(), "11.000");  // 挖方面积

    // The end point pulled up to 101 m (1 %): no cut is left, and the fill
    // runs from 12 m² down to nothing: 12 / 2 x 100 = 600 m³. Seen before release.
    view().showWhole();
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(100, 100));
    QTest::mouseMove(&view(), at(100, 100.5));
    QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, Qt::ShiftModifier, at(100, 101));
    QCOMPARE(window_->earthworkTotalsText(), "土方估算：填方 600.000 m³  挖方 0.000 m³  填挖差 +600.000 m³");
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(100, 101));
    QCOMPARE(table.index(table.totalsRow(), 5).data().toString(), "600.000");
}

void TestProfileDesign::curveThroughAPlace_data()
{
    QTest::addColumn<std::optional<ProfilePlace>>("answer");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("refused");
    // Grades 2 % and -1 % at K1+000 (100 m): through 1 m under the point, E = 1 m
    // and R = 8 E / Δg² = 8 / 0.0009 = 8888.9 m, rounded to the 10 m step: 8890 m.
    QTest::newRow("under the point") << std::optional(ProfilePlace{1000, 99}) << 8890.0 << false;
    // 50 m before it, on the tangent's level less 0.5 m: d = 50, |h| = 0.5,
    // R = ((sqrt(2 |h|) + sqrt(2 |h| + 2 a d)) / a)² = ((1 + 2) / 0.03)² = 10000.
    QTest::newRow("beside the point") << std::optional(ProfilePlace{950, 98.5}) << 10000.0 << false;
    QTest::newRow("above a crest") << std::optional(ProfilePlace{1000, 101}) << 5000.0 << true;
    QTest::newRow("cancelled") << std::optional<ProfilePlace>() << 5000.0 << false;
}

void TestProfileDesign::curveThroughAPlace()
{
    QFETCH(std::optional<ProfilePlace>, answer);
    QFETCH(double, radius);
    QFETCH(bool, refused);
    window_->setNewProfileSource([] { return Points{{750, 95, 0}, {1000, 100, 5000}, {1250, 97.5, 0}}; });
    QVERIFY(window_->newProfile());
    places_.answers << answer;
    window_->findChild<QTableView*>("pointsView")->setCurrentIndex(points().index(1, 0));
    window_->curveThrough();
    // The dialog starts at the point's station and its design elevation: with
    // R 5000 m, T = 75 m and E = T² / 2R = 0.5625 m under the point.
    QCOMPARE(places_.starts, (QList<ProfilePlace>{{1000, 99.4375}}));
    QCOMPARE(points().points()->at(1).radius, radius);
    QCOMPARE(messages_.shown.size(), refused ? 1 : 0);
    // A rounded radius is said with the exact one before it.
    if (radius == 8890.0)
        QVERIFY2(window_->statusBar()->currentMessage().contains("8888.889"),
                 qPrintable(window_->statusBar()->currentMessage()));
    if (refused)
        QVERIFY(messages_.shown[0].contains("竖曲线无法通过该点"));
    QCOMPARE(window_->document().undoStack().count(), answer && !refused ? 1 : 0);

    // The start point has no curve: nothing is asked.
    window_->findChild<QTableView*>("pointsView")->setCurrentIndex(points().index(0, 0));
    QVERIFY(!window_->curveThrough());
    QCOMPARE(places_.starts.size(), 1);
}

void TestProfileDesign::snappingIsRemembered()
{
    window_->findChild<QComboBox*>("snapChainageStep")->setCurrentIndex(1);
    window_->findChild<QAction*>("snapEnabled")->setChecked(false);
    window_.reset();
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_, &places_);
    QCOMPARE(window_->findChild<QComboBox*>("snapChainageStep")->currentText(), "5 m");
    QCOMPARE(window_->findChild<QComboBox*>("snapGradeStep")->currentText(), "0.1 %");
    QVERIFY(!window_->findChild<QAction*>("snapEnabled")->isChecked());
    window_->findChild<QAction*>("snapEnabled")->setChecked(true);
}

void TestProfileDesign::sheetsDrawTheJobsFeatures()
{
    talvenor::RouteFeaturesModel& features = window_->featuresModel();
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::Station), "K0+120"));
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::Name), "跨线桥"));
    RecordingSink sink;
    window_->sheets()->drawAll(sink);
    QCOMPARE(sink.sheets.size(), std::size_t(1));
    QCOMPARE(sink.sheets[0].textsReading("跨线桥").size(), std::size_t(1));
}

void TestProfileDesign::placeDialogTakesAStationAndAnElevation()
{
    talvenor::PlaceEntryDialog dialog(nullptr, "竖曲线通过", "使第2点的竖曲线通过：", {1000, 99.4375});
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QCOMPARE(dialog.chainageEdit()->text(), "K1+000.000");
    QCOMPARE(dialog.elevationEdit()->text(), "99.438");
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.place(), (ProfilePlace{1000, 99.438}));
    dialog.chainageEdit()->setText("K1+0O0");  // a letter O
    QVERIFY(!ok->isEnabled());
    QVERIFY(!dialog.place());
    dialog.chainageEdit()->setText("１０２０");
    dialog.elevationEdit()->setText("99.5");
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.place(), (ProfilePlace{1020, 99.5}));
}

// Everything of a job through the window's own commands: saved as a project
// file, opened in another window, shown there as it was.
void TestProfileDesign::projectRoundTripThroughTheWindow()
{
    setGround("桩号,地面高程\n0,99\n200,103.5\n400,101\n");
    talvenor::RouteFeaturesModel& features = window_->featuresModel();
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::Station), "K0+150"));
    QVERIFY(features.setData(features.index(0, talvenor::RouteFeaturesModel::MinElevation), "102"));
    window_->setDesignSpeed(60);
    window_->setStationInterval("10");
    window_->tables().earthworkTab().setShapeTexts("11", "1.75", "0.5");
    talvenor::SheetSettings sheet = window_->sheetSettings();
    sheet.horizontalScale = 1000;
    sheet.projectName = "示例公路";
    window_->setSheetSettings(sheet, true);
    auto* exaggeration = window_->findChild<QComboBox*>("exaggeration");
    exaggeration->setCurrentIndex(exaggeration->findData(5));
    QCOMPARE(window_->sheetSettings().exaggeration, 5);  // the drawing's and the sheets' are one
    QVERIFY(window_->isWindowModified());

    const QString path = dir_.filePath("job.xml");
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("job"), {}};
    action("另存为…")->trigger();
    QCOMPARE(window_->windowTitle(), "job.xml[*] - 纵断面与逐桩高程表");
    QVERIFY(!window_->isWindowModified());
    const QString totals = window_->earthworkTotalsText();

    settings_.clear();  // a new job would start with the speed chosen last
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_, &places_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->findChild<QComboBox*>("designSpeed")->currentData().toInt(), 80);  // not the job's yet
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    action("打开…")->trigger();
    QVERIFY(finishBackgroundWork(window_->tasks()));
    QCOMPARE(window_->windowTitle(), "job.xml[*] - 纵断面与逐桩高程表");
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(*points().points(), kPeak);
    QCOMPARE(window_->document().job().ground.points().size(), 3u);
    QCOMPARE(window_->featuresModel().featureCount(), 1);
    QCOMPARE(*window_->featuresModel().features()[0].minElevation, 102.0);
    QCOMPARE(window_->findChild<QComboBox*>("designSpeed")->currentData().toInt(), 60);
    QCOMPARE(window_->findChild<QComboBox*>("interval")->currentText(), "10");
    QCOMPARE(window_->stationModel().rows()[1].chainage, 10.0);
    QCOMPARE(window_->findChild<QLineEdit*>("roadbedWidth")->text(), "11");
    QCOMPARE(window_->findChild<QLineEdit*>("fillSlope")->text(), "1.75");
    QCOMPARE(window_->findChild<QLineEdit*>("cutSlope")->text(), "0.5");
    QCOMPARE(window_->findChild<QComboBox*>("exaggeration")->currentData().toInt(), 5);
    QCOMPARE(view().exaggeration(), 5);
    QCOMPARE(window_->sheetSettings().horizontalScale, 1000.0);
    QCOMPARE(window_->sheetSettings().projectName, std::string("示例公路"));
    QCOMPARE(window_->sheetSettings().exaggeration, 5);
    QCOMPARE(window_->earthworkTotalsText(), totals);
    QVERIFY(messages_.shown.isEmpty());
}

void TestProfileDesign::everyPartOfTheJobMarksItModified_data()
{
    QTest::addColumn<int>("part");
    const char* parts[] = {"a point",            "the ground line",        "a route feature",  "the design speed",
                           "the station interval", "the earthwork template", "the exaggeration", "the sheet settings"};
    for (int k = 0; k < 8; ++k)
        QTest::newRow(parts[k]) << k;
}

// A change of one part of the job, or (forward false) its undoing: every
// part, settings too, is undone as an edit is.
void TestProfileDesign::changePart(int part, bool forward)
{
    if (!forward) {
        window_->document().undoStack().undo();
        return;
    }
    auto* exaggeration = window_->findChild<QComboBox*>("exaggeration");
    talvenor::RouteFeaturesModel& features = window_->featuresModel();
    switch (part) {
    case 0: points().setData(points().index(1, PointsModel::Elevation), "105"); break;
    case 1: setGround("桩号,地面高程\n0,99\n400,103\n"); break;
    case 2: features.setData(features.index(0, talvenor::RouteFeaturesModel::Station), "150"); break;
    case 3: window_->setDesignSpeed(60); break;
    case 4: window_->setStationInterval("10"); break;
    case 5: window_->tables().earthworkTab().setShapeTexts("8", "1.5", "1"); break;
    case 6: exaggeration->setCurrentIndex(exaggeration->findData(20)); break;
    case 7: {
        talvenor::SheetSettings sheet = window_->sheetSettings();
        sheet.horizontalScale = 1000;
        window_->setSheetSettings(sheet, true);
        break;
    }
    }
}

void TestProfileDesign::everyPartOfTheJobMarksItModified()
{
    QFETCH(int, part);
    QVERIFY(!window_->isWindowModified());
    changePart(part, true);
    QVERIFY(window_->isWindowModified());
    QVERIFY(window_->document().isModified());
    changePart(part, false);
    QVERIFY(!window_->isWindowModified());
    window_->document().undoStack().redo();
    QVERIFY(window_->isWindowModified());
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("part.xml"), {}};
    action("保存")->trigger();
    QCOMPARE(dialog_.asked.count("save"), 1);
    QVERIFY(!window_->isWindowModified());
}

QTEST_MAIN(TestProfileDesign)
#include "tst_profile_design.moc"
