#include <QtTest>

#include <cmath>

#include "calc/curve_room.h"
#include "calc/drag_snap.h"
#include "calc/point_readout.h"
#include "calc/profile_edits.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
Q_DECLARE_METATYPE(talvenor::SnapSettings)
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(MoveConstraint)
Q_DECLARE_METATYPE(CurveMeasure)
Q_DECLARE_METATYPE(LaterPoints)

namespace {

// +3 % to K0+400 (elevation 12), then -2 % to K0+800: a crest of 5 %.
Points crest(double radius) { return {{0, 0, 0}, {400, 12, radius}, {800, 4, 0}}; }

// Four points: the crest above, then a sag of 4 % at K0+800 (T 80 m with
// R 4000), then +2 % to K1+200.
Points crestThenSag(double crestRadius)
{
    return {{0, 0, 0}, {400, 12, crestRadius}, {800, 4, 4000}, {1200, 12, 0}};
}

double gradeOf(const Points& p, std::size_t k)
{
    return (p[k + 1].elevation - p[k].elevation) / (p[k + 1].chainage - p[k].chainage);
}

constexpr double kTight = 1e-9;

}  // namespace

class TestProfileEdits : public QObject {
    Q_OBJECT
private slots:
    void movePoint_data();
    void movePoint();
    void nudgePoint_data();
    void nudgePoint();
    void snappedChainage_data();
    void snappedChainage();
    void dragSnapAtTheDrawingsScale_data();
    void dragSnapAtTheDrawingsScale();
    void insertOnTangentKeepsTheLine();
    void insertRefusals_data();
    void insertRefusals();
    void gradeOutKeepsLaterGrades();
    void gradeLengthKeepsEveryGrade();
    void gradeAndLengthRefusals();
    void entryKeepingTheEnd_data();
    void entryKeepingTheEnd();
    void movePointApart_data();
    void movePointApart();
    void radiusFromMeasure_data();
    void radiusFromMeasure();
    void curveThrough_data();
    void curveThrough();
    void curveThroughRefusals_data();
    void curveThroughRefusals();
    void roundedRadius_data();
    void roundedRadius();
    void curveThroughRounded();
    void readout();
};

void TestProfileEdits::movePoint_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<bool>("snapping");
    QTest::addColumn<double>("chainageStep");
    QTest::addColumn<double>("gradeStep");
    QTest::addColumn<MoveConstraint>("constraint");
    QTest::addColumn<double>("expectedChainage");
    QTest::addColumn<double>("expectedElevation");  // NaN: refused
    QTest::addColumn<QString>("refusal");

    const Points p = crest(3000);
    const double refused = std::nan("");
    // K0+403.7 snaps to K0+405 at 5 m; 12.3 there is a grade of 12.3 / 405 =
    // 3.0370 %, which snaps to 3.05 % at 0.05 %: 405 * 0.0305 = 12.3525.
    QTest::newRow("both snapped") << p << 1 << 403.7 << 12.3 << true << 5.0 << 0.0005 << MoveConstraint::Free << 405.0
                                  << 12.3525 << QString();
    // At 0.01 %: 3.04 %, 405 * 0.0304 = 12.312.
    QTest::newRow("finer grade step") << p << 1 << 403.7 << 12.3 << true << 5.0 << 0.0001 << MoveConstraint::Free
                                      << 405.0 << 12.312 << QString();
    // 11.1 / 400 = 2.775 % snaps to 2.8 %.
    QTest::newRow("10 m and 0.1 %") << p << 1 << 396.0 << 11.1 << true << 10.0 << 0.001 << MoveConstraint::Free
                                    << 400.0 << 11.2 << QString();
    QTest::newRow("snapping off") << p << 1 << 403.7 << 12.3 << false << 5.0 << 0.0005 << MoveConstraint::Free << 403.7
                                  << 12.3 << QString();
    // Shift: the chainage stays at K0+400; 12.31 / 400 = 3.0775 % snaps to 3.1 %.
    QTest::newRow("keep chainage") << p << 1 << 431.0 << 12.31 << true << 5.0 << 0.0005 << MoveConstraint::KeepChainage
                                   << 400.0 << 12.4 << QString();
    QTest::newRow("keep elevation") << p << 1 << 431.0 << 12.3 << true << 5.0 << 0.0005
                                    << MoveConstraint::KeepElevation << 430.0 << 12.0 << QString();
    // The start point snaps its grade out: (12 - 1.1) / 400 to K0+400 is
    // 2.725 %, snapped to 2.7 %: 12 - 0.027 * 400 = 1.2.
    QTest::newRow("start point by its grade out") << p << 0 << 0.3 << 1.1 << true << 1.0 << 0.001
                                                  << MoveConstraint::Free << 0.0 << 1.2 << QString();
    QTest::newRow("the end point along the line")
        << p << 2 << 851.2 << 4.0 << true << 1.0 << 0.0001 << MoveConstraint::KeepElevation << 851.0 << 4.0 << QString();
    QTest::newRow("past the next point") << p << 1 << 812.0 << 12.0 << false << 1.0 << 0.0001 << MoveConstraint::Free
                                         << 0.0 << refused << QStringLiteral("第2点（K0+400.000）不能移到第3点（K0+800.000）处或越过它");
    QTest::newRow("snapped onto the next point")
        << p << 1 << 797.0 << 12.0 << true << 10.0 << 0.0001 << MoveConstraint::Free << 0.0 << refused
        << QStringLiteral("不能移到第3点（K0+800.000）处或越过它");
    QTest::newRow("before the previous point") << p << 1 << -5.0 << 12.0 << true << 1.0 << 0.0001
                                               << MoveConstraint::Free << 0.0 << refused
                                               << QStringLiteral("不能移到第1点（K0+000.000）处或越过它");
    QTest::newRow("not a number") << p << 1 << std::nan("") << 12.0 << true << 1.0 << 0.0001 << MoveConstraint::Free
                                  << 0.0 << refused << QStringLiteral("不是有效数值");
    QTest::newRow("no such point") << p << 3 << 400.0 << 12.0 << true << 1.0 << 0.0001 << MoveConstraint::Free << 0.0
                                   << refused << QStringLiteral("没有第4点");
    QTest::newRow("a zero step") << p << 1 << 400.0 << 12.0 << true << 0.0 << 0.0001 << MoveConstraint::Free << 0.0
                                 << refused << QStringLiteral("步长须大于 0");
}

void TestProfileEdits::movePoint()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(double, chainage);
    QFETCH(double, elevation);
    QFETCH(bool, snapping);
    QFETCH(double, chainageStep);
    QFETCH(double, gradeStep);
    QFETCH(MoveConstraint, constraint);
    QFETCH(double, expectedChainage);
    QFETCH(double, expectedElevation);
    QFETCH(QString, refusal);

    const PointsEdit edit =
        talvenor::movePoint(points, point, chainage, elevation, SnapSettings{snapping, chainageStep, gradeStep}, constraint);
    if (std::isnan(expectedElevation)) {
        QVERIFY(!edit.done());
        QVERIFY(edit.points.empty());
        QVERIFY2(QString::fromStdString(edit.refusal).contains(refusal), edit.refusal.c_str());
        return;
    }
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QCOMPARE(edit.points.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k == std::size_t(point))
            continue;
        QCOMPARE(edit.points[k], points[k]);
    }
    QCOMPARE(edit.points[point].chainage, expectedChainage);
    QVERIFY2(std::fabs(edit.points[point].elevation - expectedElevation) < kTight,
             qPrintable(QString::number(edit.points[point].elevation, 'g', 17)));
    QCOMPARE(edit.points[point].radius, points[point].radius);
}

void TestProfileEdits::nudgePoint_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("chainageSteps");
    QTest::addColumn<int>("gradeSteps");
    QTest::addColumn<bool>("snapping");
    QTest::addColumn<double>("expectedChainage");
    QTest::addColumn<double>("expectedElevation");  // NaN: refused

    const Points p = crest(3000);
    Points offGrid = p;
    offGrid[1] = {403.2, 12.1, 3000};  // 12.1 / 403.2 = 3.00099 %
    const double refused = std::nan("");
    // Steps of 5 m and 0.05 %.
    QTest::newRow("right one step") << p << 1 << 1 << 0 << true << 405.0 << 12.0;
    QTest::newRow("left ten steps (Shift)") << p << 1 << -10 << 0 << true << 350.0 << 12.0;
    QTest::newRow("off the grid: right to the next multiple") << offGrid << 1 << 1 << 0 << true << 405.0 << 12.1;
    QTest::newRow("off the grid: left to the next multiple") << offGrid << 1 << -1 << 0 << true << 400.0 << 12.1;
    QTest::newRow("off the grid, snapping off: exactly one step") << offGrid << 1 << 1 << 0 << false << 408.2 << 12.1;
    // Up: 3 % to 3.05 % over 400 m.
    QTest::newRow("up one grade step") << p << 1 << 0 << 1 << true << 400.0 << 12.2;
    QTest::newRow("down ten grade steps") << p << 1 << 0 << -10 << true << 400.0 << 10.0;
    // 3.00099 % up to the next multiple, 3.05 %, at K0+403.2.
    QTest::newRow("off the grade grid: up to the next multiple") << offGrid << 1 << 0 << 1 << true << 403.2
                                                                 << 403.2 * 0.0305;
    QTest::newRow("off the grade grid, snapping off") << offGrid << 1 << 0 << 1 << false << 403.2
                                                      << 12.1 + 0.0005 * 403.2;
    // The start point up: its grade out falls from 3 % to 2.95 %.
    QTest::newRow("start point up") << p << 0 << 0 << 1 << true << 0.0 << 12 - 0.0295 * 400;
    QTest::newRow("into the next point") << p << 1 << 80 << 0 << true << 0.0 << refused;
}

void TestProfileEdits::nudgePoint()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(int, chainageSteps);
    QFETCH(int, gradeSteps);
    QFETCH(bool, snapping);
    QFETCH(double, expectedChainage);
    QFETCH(double, expectedElevation);

    const PointsEdit edit = talvenor::nudgePoint(points, point, chainageSteps, gradeSteps, SnapSettings{snapping, 5, 0.0005});
    if (std::isnan(expectedElevation)) {
        QVERIFY(!edit.done());
        QVERIFY2(QString::fromStdString(edit.refusal).contains(QStringLiteral("越过")), edit.refusal.c_str());
        return;
    }
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QVERIFY(std::fabs(edit.points[point].chainage - expectedChainage) < kTight);
    QVERIFY2(std::fabs(edit.points[point].elevation - expectedElevation) < kTight,
             qPrintable(QString::number(edit.points[point].elevation, 'g', 17)));
}

// A point inserted on a tangent, or at a curve's end, leaves the design line
// as it was.
void TestProfileEdits::snappedChainage_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("snapped");
    QTest::newRow("to the nearest metre") << true << 1.0 << 1234.49 << 1234.0;
    QTest::newRow("to the nearest 5 m") << true << 5.0 << 1237.5 << 1240.0;
    QTest::newRow("to the nearest 10 m, below") << true << 10.0 << 1234.9 << 1230.0;
    QTest::newRow("off: as it is") << false << 10.0 << 1234.9 << 1234.9;
    QTest::newRow("a step that is not positive: as it is") << true << 0.0 << 1234.9 << 1234.9;
}

void TestProfileEdits::snappedChainage()
{
    QFETCH(bool, enabled);
    QFETCH(double, step);
    QFETCH(double, chainage);
    QFETCH(double, snapped);
    QCOMPARE(talvenor::snappedChainage(chainage, SnapSettings{enabled, step, 0.0001}), snapped);
}

void TestProfileEdits::dragSnapAtTheDrawingsScale_data()
{
    QTest::addColumn<SnapSettings>("snap");
    QTest::addColumn<double>("metresPerPixel");
    QTest::addColumn<double>("gradePerPixel");
    QTest::addColumn<SnapSettings>("expected");
    const SnapSettings fine{true, 1, 0.0001};
    // A pixel under a step: the steps as set.
    QTest::newRow("zoomed in") << fine << 0.4 << 0.00005 << fine;
    QTest::newRow("a pixel of exactly one step") << fine << 1.0 << 0.0001 << fine;
    // 7.3 m a pixel: 1, 2, 5 are too small, 10 m covers it; 0.00023 a pixel:
    // 0.0001, 0.0002 too small, 0.0005 (0.05 %) covers it.
    QTest::newRow("whole profile") << fine << 7.3 << 0.00023 << SnapSettings{true, 10, 0.0005};
    // 5 m steps at 16.7 m a pixel: 5, 10 too small, 25 m covers it; 0.1 % at
    // 0.0042: 0.001, 0.002 too small, 0.005 covers it.
    QTest::newRow("5 m and 0.1 % steps") << SnapSettings{true, 5, 0.001} << 16.7 << 0.0042
                                         << SnapSettings{true, 25, 0.005};
    // 150 m a pixel at 1 m: 100 too small, 200 m.
    QTest::newRow("a long route") << fine << 150.0 << 0.0001 << SnapSettings{true, 200, 0.0001};
    QTest::newRow("snapping off") << SnapSettings{false, 1, 0.0001} << 7.3 << 0.00023
                                  << SnapSettings{false, 1, 0.0001};
    QTest::newRow("no scale") << fine << 0.0 << std::nan("") << fine;
}

void TestProfileEdits::dragSnapAtTheDrawingsScale()
{
    QFETCH(SnapSettings, snap);
    QFETCH(double, metresPerPixel);
    QFETCH(double, gradePerPixel);
    QFETCH(SnapSettings, expected);
    const SnapSettings coarse = dragSnap(snap, metresPerPixel, gradePerPixel);
    QCOMPARE(coarse.enabled, expected.enabled);
    QCOMPARE(coarse.chainageStep, expected.chainageStep);
    QCOMPARE(coarse.gradeStep, expected.gradeStep);
}

void TestProfileEdits::insertOnTangentKeepsTheLine()
{
    const VerticalAlignment before = buildValid(crestThenSag(3000));  // crest T 75: K0+325 to K0+475
    for (const double chainage : {150.0, 475.0, 600.0, 720.0, 1000.0}) {
        const PointsEdit edit = insertPointOnLine(before, chainage);
        QVERIFY2(edit.done(), edit.refusal.c_str());
        QCOMPARE(edit.points.size(), before.points().size() + 1);
        const auto at = std::find_if(edit.points.begin(), edit.points.end(),
                                     [&](const AlignmentPoint& p) { return p.chainage == chainage; });
        QVERIFY(at != edit.points.end());
        QCOMPARE(at->radius, 0.0);
        const VerticalAlignment after = buildValid(edit.points);
        for (double x = 0; x <= 1200; x += 2.5)
            QVERIFY2(std::fabs(after.elevationAt(x) - before.elevationAt(x)) < kTight, qPrintable(QString::number(x)));
    }
}

void TestProfileEdits::insertRefusals_data()
{
    QTest::addColumn<double>("chainage");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("inside a curve") << 410.0 << QStringLiteral("K0+410.000 在第2点（K0+400.000）的竖曲线内（K0+325.000 至 K0+475.000）");
    QTest::newRow("at a point") << 800.0 << QStringLiteral("K0+800.000 处已有变坡点（第3点）");
    QTest::newRow("at the start") << 0.0 << QStringLiteral("须在纵断面起点 K0+000.000 与终点 K1+200.000 之间");
    QTest::newRow("past the end") << 1300.0 << QStringLiteral("须在纵断面起点");
}

void TestProfileEdits::insertRefusals()
{
    QFETCH(double, chainage);
    QFETCH(QString, refusal);
    const PointsEdit edit = insertPointOnLine(buildValid(crestThenSag(3000)), chainage);
    QVERIFY(!edit.done());
    QVERIFY2(QString::fromStdString(edit.refusal).contains(refusal), edit.refusal.c_str());
}

void TestProfileEdits::gradeOutKeepsLaterGrades()
{
    const Points before = crestThenSag(3000);
    // 坡度(出) of point 2 from -2 % to -1.5 %: point 3 rises to 12 - 6 = 6,
    // 2 m up, and point 4 with it.
    const PointsEdit edit = setGradeOut(before, 1, -0.015, LaterPoints::Follow);
    QVERIFY2(edit.done(), edit.refusal.c_str());
    const Points expected{{0, 0, 0}, {400, 12, 3000}, {800, 6, 4000}, {1200, 14, 0}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QCOMPARE(edit.points[k].chainage, expected[k].chainage);
        QVERIFY(std::fabs(edit.points[k].elevation - expected[k].elevation) < kTight);
        QCOMPARE(edit.points[k].radius, expected[k].radius);
    }
    QVERIFY(std::fabs(gradeOf(edit.points, 2) - 0.02) < kTight);
    QVERIFY(std::fabs(gradeOf(edit.points, 0) - 0.03) < kTight);
}

void TestProfileEdits::gradeLengthKeepsEveryGrade()
{
    const Points before = crestThenSag(3000);
    // 坡长 of point 2 from 400 to 450 m along -2 %: point 3 to K0+850 at 3,
    // point 4 50 m on and 1 m down.
    const PointsEdit edit = setGradeLength(before, 1, 450, LaterPoints::Follow);
    QVERIFY2(edit.done(), edit.refusal.c_str());
    const Points expected{{0, 0, 0}, {400, 12, 3000}, {850, 3, 4000}, {1250, 11, 0}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QVERIFY(std::fabs(edit.points[k].chainage - expected[k].chainage) < kTight);
        QVERIFY(std::fabs(edit.points[k].elevation - expected[k].elevation) < kTight);
    }
    for (std::size_t k = 0; k + 1 < before.size(); ++k)
        QVERIFY(std::fabs(gradeOf(edit.points, k) - gradeOf(before, k)) < kTight);
}

void TestProfileEdits::gradeAndLengthRefusals()
{
    const Points p = crest(3000);
    for (const LaterPoints later : {LaterPoints::Follow, LaterPoints::Stay}) {
        QVERIFY(QString::fromStdString(setGradeOut(p, 2, 0.01, later).refusal).contains(QStringLiteral("终点")));
        QVERIFY(QString::fromStdString(setGradeLength(p, 2, 100, later).refusal).contains(QStringLiteral("终点")));
        QVERIFY(QString::fromStdString(setGradeLength(p, 1, 0, later).refusal).contains(QStringLiteral("坡长须大于 0")));
        QVERIFY(QString::fromStdString(setGradeLength(p, 1, -5, later).refusal).contains(QStringLiteral("坡长须大于 0")));
        QVERIFY(!setGradeOut(p, 1, INFINITY, later).done());
    }
}

// 坡长 and 坡度(出) by default move the next point alone: the grade after
// it takes the change and the end point keeps the station the route gives.
void TestProfileEdits::entryKeepingTheEnd_data()
{
    QTest::addColumn<bool>("length");  // 坡长, else 坡度(出)
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("value");
    QTest::addColumn<Points>("expected");  // empty: refused
    QTest::addColumn<QString>("refusal");

    // crestThenSag(3000): 3 % to K0+400 (12), -2 % to K0+800 (4), +2 % to K1+200 (12).
    // 坡长 450 along -2 %: point 3 to K0+850 at 12 - 9 = 3; the end stays,
    // so the last grade is (12 - 3) / 350.
    QTest::newRow("grade length") << true << 1 << 450.0
                                  << Points{{0, 0, 0}, {400, 12, 3000}, {850, 3, 4000}, {1200, 12, 0}} << QString();
    // 坡度(出) -1.5 %: point 3 to 12 - 0.015 * 400 = 6; the end stays at 12.
    QTest::newRow("grade out") << false << 1 << -0.015
                               << Points{{0, 0, 0}, {400, 12, 3000}, {800, 6, 4000}, {1200, 12, 0}} << QString();
    // The last grade's 坡度(出): the end point rises (4 + 0.01 * 400) but keeps its station.
    QTest::newRow("grade out to the end") << false << 2 << 0.01
                                          << Points{{0, 0, 0}, {400, 12, 3000}, {800, 4, 4000}, {1200, 8, 0}} << QString();
    QTest::newRow("the last grade length moves the end") << true << 2 << 500.0 << Points{}
                                                         << QStringLiteral("终点桩号由路线确定，保持不变");
    // Point 2 would go to K0+900, past point 3 at K0+800.
    QTest::newRow("past the point after") << true << 0 << 900.0 << Points{}
                                          << QStringLiteral("到了第3点（K0+800.000）处或越过它；坡长须小于 800.000 m");
}

void TestProfileEdits::entryKeepingTheEnd()
{
    QFETCH(bool, length);
    QFETCH(int, point);
    QFETCH(double, value);
    QFETCH(Points, expected);
    QFETCH(QString, refusal);
    const Points before = crestThenSag(3000);
    const PointsEdit edit = length ? setGradeLength(before, point, value, LaterPoints::Stay)
                                   : setGradeOut(before, point, value, LaterPoints::Stay);
    if (expected.empty()) {
        QVERIFY(!edit.done());
        QVERIFY2(QString::fromStdString(edit.refusal).contains(refusal), edit.refusal.c_str());
        return;
    }
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QCOMPARE(edit.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QVERIFY2(std::fabs(edit.points[k].chainage - expected[k].chainage) < kTight, qPrintable(QString::number(k)));
        QVERIFY2(std::fabs(edit.points[k].elevation - expected[k].elevation) < kTight, qPrintable(QString::number(k)));
        QCOMPARE(edit.points[k].radius, expected[k].radius);
    }
    QCOMPARE(edit.points.back().chainage, before.back().chainage);
}

// A drag into an overlap: the point slides to the nearest place where the
// curves near it keep apart, or the curve it pushes shrinks.
void TestProfileEdits::movePointApart_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<bool>("snapping");  // 1 m and 0.01 %
    QTest::addColumn<MoveConstraint>("constraint");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<Points>("expected");
    QTest::addColumn<QString>("note");  // a part of it; empty: none

    const Points p = crestThenSag(3000);
    // With room, as movePoint: (4.1 - 12) / 390 = -2.0256 % snaps to
    // -2.03 %, 12 - 0.0203 * 390 = 4.083; T 75.45 and 79.2 within 390 m.
    QTest::newRow("room: as moved") << p << 2 << 790.0 << 4.1 << true << MoveConstraint::Free << false
                                    << Points{{0, 0, 0}, {400, 12, 3000}, {790, 4.083, 4000}, {1200, 12, 0}} << QString();
    // Point 3 pulled along its level (4 m) towards point 2. At K0+400 + d
    // its grades are -8 / d in and 8 / (800 - d) out, so
    //   T2 = 1500 (0.03 + 8 / d),  T3 = 2000 (8 / (800 - d) + 8 / d),
    // and T2 + T3 <= d until d = 207.1538 (mpmath): K0+607 overlaps by
    // 0.247 m, K0+608 leaves 1.358 m.
    const Points slid{{0, 0, 0}, {400, 12, 3000}, {608, 4, 4000}, {1200, 12, 0}};
    QTest::newRow("slides to where the curves touch")
        << p << 2 << 500.0 << 4.0 << true << MoveConstraint::KeepElevation << false << slid
        << QStringLiteral("滑动避让：第2点（K0+400.000）与第3点（K0+500.000）的竖曲线重叠");
    QTest::newRow("pulled past the point before")
        << p << 2 << 300.0 << 4.0 << true << MoveConstraint::KeepElevation << false << slid
        << QStringLiteral("不能移到第2点（K0+400.000）处或越过它，第3点（K0+608.000）已滑至最近的不重叠处");
    QTest::newRow("snapping off: to the millimetre")
        << p << 2 << 500.0 << 4.0 << false << MoveConstraint::KeepElevation << false
        << Points{{0, 0, 0}, {400, 12, 3000}, {607.154, 4, 4000}, {1200, 12, 0}} << QStringLiteral("滑动避让");
    // crest(3000): point 2 along its level towards the end at K0+800:
    // T2 = 1500 (12 / c + 8 / (800 - c)) <= 800 - c until c = 676.343.
    QTest::newRow("pushed past the end")
        << crest(3000) << 1 << 900.0 << 12.0 << true << MoveConstraint::KeepElevation << false
        << Points{{0, 0, 0}, {676, 12, 3000}, {800, 4, 0}} << QStringLiteral("不能移到第3点（K0+800.000）处或越过它");
    // crest(3000) raised at K0+400 (Shift): T2 = 1500 |(4 - z) / 400 - z / 400|
    // = 7.5 |z - 2| <= 400 up to z = 55.333; on the 0.01 % grid from the
    // start the steepest grade is 13.83 %: 400 * 0.1383 = 55.32. At 60 (15 %)
    // T would be 7.5 * 58 = 435, 35 m past the start.
    QTest::newRow("raised to the limit by grade steps")
        << crest(3000) << 1 << 400.0 << 60.0 << true << MoveConstraint::KeepChainage << false
        << Points{{0, 0, 0}, {400, 55.32, 3000}, {800, 4, 0}}
        << QStringLiteral("第2点（K0+400.000）的竖曲线起点超出纵断面起点 35.000 m");
    // Free, off the grid: the limit is highest at K0+400 (T2 <= c before it,
    // T2 <= 800 - c after it, both reached at 55.333 there and lower on
    // each side), so the nearest place above it is that peak.
    QTest::newRow("free: the nearest place on the drawing")
        << crest(3000) << 1 << 400.0 << 60.0 << false << MoveConstraint::Free << false
        << Points{{0, 0, 0}, {400, 2 + 160.0 / 3, 3000}, {800, 4, 0}} << QStringLiteral("滑动避让");
    // Shrinking: point 3 at K0+555 (d 155): T2 = 1500 (0.03 + 8 / 155) =
    // 122.419, leaving 32.581 m; its grades change by 8 / 645 + 8 / 155 =
    // 0.0640156, so R <= 2 * 32.581 / 0.0640156 = 1017.89: 1010 m.
    QTest::newRow("shrinks its own curve")
        << p << 2 << 555.0 << 4.0 << true << MoveConstraint::KeepElevation << true
        << Points{{0, 0, 0}, {400, 12, 3000}, {555, 4, 1010}, {1200, 12, 0}}
        << QStringLiteral("缩小半径避让：第2点（K0+400.000）与第3点（K0+555.000）的竖曲线重叠");
    // Point 2 without a curve pushed to K0+720 at 12: point 3's grades
    // change by 0.02 + 8 / 80 = 0.12, its curve must end within 80 m:
    // R <= 160 / 0.12 = 1333.3: 1330 m.
    QTest::newRow("shrinks the neighbour's curve it pushes")
        << Points{{0, 0, 0}, {400, 12, 0}, {800, 4, 4000}, {1200, 12, 0}} << 1 << 720.0 << 12.0 << true
        << MoveConstraint::KeepElevation << true << Points{{0, 0, 0}, {720, 12, 0}, {800, 4, 1330}, {1200, 12, 0}}
        << QStringLiteral("第3点（K0+800.000）的竖曲线半径由 4000 m 减为 1330 m");
    QTest::newRow("no radius helps past a neighbour: slides")
        << p << 2 << 300.0 << 4.0 << true << MoveConstraint::KeepElevation << true << slid
        << QStringLiteral("滑动避让");
}

void TestProfileEdits::movePointApart()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(double, chainage);
    QFETCH(double, elevation);
    QFETCH(bool, snapping);
    QFETCH(MoveConstraint, constraint);
    QFETCH(bool, shrink);
    QFETCH(Points, expected);
    QFETCH(QString, note);

    MoveOptions options;
    options.snap = SnapSettings{snapping, 1, 0.0001};
    options.constraint = constraint;
    options.shrinkRadius = shrink;
    options.radiusStep = 10;
    options.exaggeration = 10;
    const PointsEdit edit = talvenor::movePointApart(points, point, chainage, elevation, options);
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QCOMPARE(edit.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QVERIFY2(std::fabs(edit.points[k].chainage - expected[k].chainage) < kTight,
                 qPrintable(QString::number(edit.points[k].chainage, 'g', 17)));
        QVERIFY2(std::fabs(edit.points[k].elevation - expected[k].elevation) < 1e-6,
                 qPrintable(QString::number(edit.points[k].elevation, 'g', 17)));
        QCOMPARE(edit.points[k].radius, expected[k].radius);
    }
    QVERIFY(validateAlignment(edit.points).empty());
    if (note.isEmpty())
        QVERIFY2(edit.note.empty(), edit.note.c_str());
    else
        QVERIFY2(QString::fromStdString(edit.note).contains(note), edit.note.c_str());
}

void TestProfileEdits::radiusFromMeasure_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<CurveMeasure>("measure");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("radius");  // NaN: refused
    QTest::addColumn<QString>("refusal");

    const double refused = std::nan("");
    // A 5 % change: R = 2T / 0.05, 8E / 0.0025, L / 0.05.
    QTest::newRow("T 75 m") << crest(0) << 1 << CurveMeasure::TangentLength << 75.0 << 3000.0 << QString();
    QTest::newRow("E 1.25 m") << crest(0) << 1 << CurveMeasure::ExternalDistance << 1.25 << 4000.0 << QString();
    QTest::newRow("L 250 m") << crest(0) << 1 << CurveMeasure::CurveLength << 250.0 << 5000.0 << QString();
    // A sag of 4 %: 2 * 60 / 0.04.
    QTest::newRow("T of a sag") << crestThenSag(3000) << 2 << CurveMeasure::TangentLength << 60.0 << 3000.0 << QString();
    const Points straight{{0, 0, 0}, {400, 8, 3000}, {800, 16, 0}};
    QTest::newRow("equal grades") << straight << 1 << CurveMeasure::TangentLength << 50.0 << refused
                                  << QStringLiteral("两侧坡度相同（2.000%），没有竖曲线");
    QTest::newRow("zero") << crest(0) << 1 << CurveMeasure::ExternalDistance << 0.0 << refused
                          << QStringLiteral("外距 E 须大于 0");
    QTest::newRow("negative") << crest(0) << 1 << CurveMeasure::CurveLength << -10.0 << refused
                              << QStringLiteral("曲线长 L 须大于 0");
    QTest::newRow("the start") << crest(0) << 0 << CurveMeasure::TangentLength << 50.0 << refused
                               << QStringLiteral("起点和终点不设竖曲线");
}

void TestProfileEdits::radiusFromMeasure()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(CurveMeasure, measure);
    QFETCH(double, value);
    QFETCH(double, radius);
    QFETCH(QString, refusal);
    const PointsEdit edit = setCurveBy(points, point, measure, value);
    if (std::isnan(radius)) {
        QVERIFY(!edit.done());
        QVERIFY2(QString::fromStdString(edit.refusal).contains(refusal), edit.refusal.c_str());
        return;
    }
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QVERIFY2(std::fabs(edit.points[point].radius - radius) < 1e-6, qPrintable(QString::number(edit.points[point].radius, 'g', 17)));
    // The solver gives the typed figure back.
    const VerticalAlignment built = buildValid(edit.points);
    const PointCurve& c = built.curves()[point];
    const double back = measure == CurveMeasure::TangentLength ? c.T
                        : measure == CurveMeasure::CurveLength ? c.L
                                                               : std::fabs(c.E);
    QVERIFY(std::fabs(back - value) < 1e-9);
}

void TestProfileEdits::curveThrough_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<double>("radius");

    // By hand, for the crest of 5 % at K0+400 (12 m): with R 4000, T = 100,
    // and 50 m after the point the line is (100 - 50)² / 8000 = 0.3125 below
    // the -2 % tangent (11 there): 10.6875. Backwards, with h = 0.3125,
    // d = 50, a = 0.05: (sqrt(0.625) + sqrt(0.625 + 5)) / 0.05
    // = (sqrt(10) / 4 + 3 sqrt(10) / 4) / 0.05 = 20 sqrt(10), squared 4000.
    QTest::newRow("after the point") << crest(0) << 450.0 << 10.6875 << 4000.0;
    // 50 m before, under the +3 % tangent (10.5 there): the same 0.3125.
    QTest::newRow("before the point") << crest(0) << 350.0 << 10.1875 << 4000.0;
    // At the point itself the offset is E: R = 8 * 1.25 / 0.0025.
    QTest::newRow("at the point: E") << crest(0) << 400.0 << 10.75 << 4000.0;
    // On the tangent 80 m on: the largest curve through it ends there,
    // T = 80, R = 2 * 80 / 0.05.
    QTest::newRow("on the tangent") << crest(0) << 480.0 << 10.4 << 3200.0;
    // The sag of 4 % at K0+800 (4 m): 40 m before it, 0.2 above the -2 %
    // tangent (4.8 there): h = 0.2, d = 40, a = 0.04:
    // (sqrt(0.4) + sqrt(0.4 + 3.2)) / 0.04 = (sqrt(0.4) + 3 sqrt(0.4)) / 0.04
    // = 100 sqrt(0.4), squared 4000.
    QTest::newRow("a sag") << crestThenSag(3000) << 760.0 << 5.0 << 4000.0;
}

void TestProfileEdits::curveThrough()
{
    QFETCH(Points, points);
    QFETCH(double, chainage);
    QFETCH(double, elevation);
    QFETCH(double, radius);
    const std::size_t k = chainage < 600 ? 1 : 2;
    const PointsEdit edit = setCurveThrough(points, k, chainage, elevation);
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QVERIFY2(std::fabs(edit.points[k].radius - radius) < 1e-6, qPrintable(QString::number(edit.points[k].radius, 'g', 17)));
    // The curve built by the solver passes through the point.
    QVERIFY(std::fabs(buildValid(edit.points).elevationAt(chainage) - elevation) < 1e-9);
}

void TestProfileEdits::curveThroughRefusals_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("above a crest's tangent") << crest(0) << 1 << 400.0 << 12.5
                                             << QStringLiteral("在切线上方 0.500 m；第2点（K0+400.000）为凸形竖曲线，只在切线下方通过");
    QTest::newRow("below a sag's tangent") << crestThenSag(3000) << 2 << 760.0 << 4.7
                                           << QStringLiteral("在切线下方 0.100 m；第3点（K0+800.000）为凹形竖曲线");
    QTest::newRow("the grade change point itself") << crest(0) << 1 << 400.0 << 12.0
                                                   << QStringLiteral("该点就是第2点（K0+400.000）本身");
    QTest::newRow("beyond the next point") << crest(0) << 1 << 850.0 << 3.0
                                           << QStringLiteral("K0+850.000 不在第1点（K0+000.000）与第3点（K0+800.000）之间");
    // E 4.5 at K0+400: R = 8 * 4.5 / 0.0025 = 14400, T = 360, reaching
    // K0+760 where the sag at K0+800 (T 80) starts at K0+720: 40 m.
    QTest::newRow("overlap with the next curve")
        << crestThenSag(0) << 1 << 400.0 << 7.5
        << QStringLiteral("通过 K0+400.000 需半径 14400.000 m、切线长 360.000 m，将与第3点（K0+800.000）的竖曲线重叠 40.000 m");
    // E 6.25: R 20000, T 500: past the start at K0+000 by 100 m.
    QTest::newRow("past the start") << crest(0) << 1 << 400.0 << 5.75
                                    << QStringLiteral("竖曲线起点将超出纵断面起点 100.000 m");
    QTest::newRow("equal grades") << Points{{0, 0, 0}, {400, 8, 0}, {800, 16, 0}} << 1 << 450.0 << 9.0
                                  << QStringLiteral("两侧坡度相同");
    QTest::newRow("the end point") << crest(0) << 2 << 700.0 << 6.0 << QStringLiteral("起点和终点不设竖曲线");
}

void TestProfileEdits::curveThroughRefusals()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(double, chainage);
    QFETCH(double, elevation);
    QFETCH(QString, refusal);
    const PointsEdit edit = setCurveThrough(points, point, chainage, elevation);
    QVERIFY(!edit.done());
    QVERIFY(edit.points.empty());
    QVERIFY2(QString::fromStdString(edit.refusal).contains(refusal), edit.refusal.c_str());
}

// Radii from T, E, L rounded to the step: the nearest multiple, or the one
// below where the nearest would overlap a neighbour's curve.
void TestProfileEdits::roundedRadius_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("point");
    QTest::addColumn<CurveMeasure>("measure");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("radius");  // NaN: refused
    QTest::addColumn<QString>("note");   // or the refusal

    const double refused = std::nan("");
    // crest(0), a change of 5 %: T 136.3011 gives R = 2 * 136.3011 / 0.05 = 5452.044.
    for (auto [step, radius] : {std::pair{1.0, 5452.0}, {10.0, 5450.0}, {100.0, 5500.0}}) {
        QTest::addRow("T at %g m", step) << crest(0) << 1 << CurveMeasure::TangentLength << 136.3011 << step << radius
                                         << QStringLiteral("R = 5452.044 m，取 %1 m").arg(radius);
    }
    // E 1.7: R = 8 * 1.7 / 0.0025 = 5440; L 273.3: R = 273.3 / 0.05 = 5466.
    QTest::newRow("E at 100 m") << crest(0) << 1 << CurveMeasure::ExternalDistance << 1.7 << 100.0 << 5400.0
                                << QStringLiteral("R = 5440.000 m，取 5400 m");
    QTest::newRow("L at 10 m") << crest(0) << 1 << CurveMeasure::CurveLength << 273.3 << 10.0 << 5470.0
                               << QStringLiteral("R = 5466.000 m，取 5470 m");
    QTest::newRow("L at 1 m, round already") << crest(0) << 1 << CurveMeasure::CurveLength << 250.0 << 1.0 << 5000.0
                                             << QStringLiteral("R = 5000.000 m，取 5000 m");
    // crestThenSag with the sag at R 4010: T 80.2 leaves the crest 319.8 m,
    // R <= 2 * 319.8 / 0.05 = 12792. T 319.7 is R 12788: 12790 fits, 12800
    // (T 320) would overlap by 0.2 m, so at 100 m it is 12700.
    Points tight = crestThenSag(3000);
    tight[2].radius = 4010;
    QTest::newRow("nearest fits") << tight << 1 << CurveMeasure::TangentLength << 319.7 << 10.0 << 12790.0
                                  << QStringLiteral("R = 12788.000 m，取 12790 m");
    QTest::newRow("nearest overlaps: the one below") << tight << 1 << CurveMeasure::TangentLength << 319.7 << 100.0
                                                     << 12700.0 << QStringLiteral("取 12700 m（12800 m 将使竖曲线重叠）");
    QTest::newRow("overlaps however rounded") << tight << 1 << CurveMeasure::TangentLength << 330.0 << 10.0 << refused
                                              << QStringLiteral("R = 13200.000 m，取 13200 m 时第2点（K0+400.000）与第3点（K0+800.000）的竖曲线重叠 10.200 m");
    // T 0.1: R 4, nearer 0 than 10.
    QTest::newRow("rounds to nothing") << crest(0) << 1 << CurveMeasure::TangentLength << 0.1 << 10.0 << refused
                                       << QStringLiteral("R = 4.000 m，不足半径取整步长 10 m");
}

void TestProfileEdits::roundedRadius()
{
    QFETCH(Points, points);
    QFETCH(int, point);
    QFETCH(CurveMeasure, measure);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, radius);
    QFETCH(QString, note);
    const PointsEdit edit = setCurveBy(points, point, measure, value, step);
    if (std::isnan(radius)) {
        QVERIFY(!edit.done());
        QVERIFY2(QString::fromStdString(edit.refusal).contains(note), edit.refusal.c_str());
        return;
    }
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QCOMPARE(edit.points[point].radius, radius);
    QVERIFY2(QString::fromStdString(edit.note).contains(note), edit.note.c_str());
    QVERIFY(validateAlignment(edit.points).empty());
}

// 竖曲线通过… rounds too. By hand: 50 m after the crest's point, 0.3 below
// the -2 % tangent (11 there): h = 0.3, d = 50, a = 0.05,
// R = ((sqrt(0.6) + sqrt(5.6)) / 0.05)² = 3946.424 (mpmath): 3950 m.
void TestProfileEdits::curveThroughRounded()
{
    const PointsEdit edit = setCurveThrough(crest(0), 1, 450, 10.7, 10);
    QVERIFY2(edit.done(), edit.refusal.c_str());
    QCOMPARE(edit.points[1].radius, 3950.0);
    QVERIFY2(QString::fromStdString(edit.note).contains(QStringLiteral("R = 3946.424 m，取 3950 m")), edit.note.c_str());
}

void TestProfileEdits::readout()
{
    // The crest with R 4000 (T 100, E 1.25 below), over ground at 10 m: the
    // line at K0+400 is 10.75, so 0.75 of fill.
    const VerticalAlignment a = buildValid(crest(4000));
    const GroundLine ground({{0, 10}, {800, 10}});
    const PointReadout r = pointReadout(a, 1, &ground);
    QCOMPARE(r.chainage, 400.0);
    QCOMPARE(*r.gradeIn, 0.03);
    QCOMPARE(*r.lengthBefore, 400.0);
    QVERIFY(std::fabs(*r.fillOrCut - 0.75) < kTight);
    QCOMPARE(QString::fromStdString(pointReadoutText(r)),
             QStringLiteral("桩号 K0+400.000\n高程 12.000\n坡度 入 3.000%  出 -2.000%\n坡长 前 400.000  后 400.000\n"
                            "填高 0.750\nR 4000.000  T 100.000  E 1.250"));  // E positive, as the tables give it
    const GroundLine high({{0, 11}, {800, 11}});
    const PointReadout start = pointReadout(a, 0, &high);
    QVERIFY(!start.gradeIn && !start.lengthBefore);
    QCOMPARE(QString::fromStdString(pointReadoutText(start)),
             QStringLiteral("桩号 K0+000.000\n高程 0.000\n坡度 入 —  出 3.000%\n坡长 前 —  后 400.000\n"
                            "挖深 11.000\nR 0.000  T 0.000  E 0.000"));
    QVERIFY(!pointReadout(a, 2, nullptr).fillOrCut);
}

QTEST_GUILESS_MAIN(TestProfileEdits)
#include "tst_profile_edits.moc"
