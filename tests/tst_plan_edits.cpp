#include <QtTest>

#include <cmath>

#include "calc/plan/horizontal_alignment.h"
#include "calc/plan/plan_edits.h"

using namespace talvenor;

namespace {

// QD (0, 0), JD1 north of it, ZD east of JD1: a right turn of 90°.
PlanLayout rightAngle(double leg, double radius)
{
    return {{{{}, 0, 0, 0, 0, 0}, {{}, leg, 0, radius, 0, 0}, {{}, leg, leg, 0, 0, 0}}, 0};
}

}  // namespace

class TestPlanEdits : public QObject {
    Q_OBJECT
private slots:
    void snapping_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("snapped");
        QTest::newRow("to a metre") << 1036.6 << 1.0 << 1037.0;
        QTest::newRow("half goes away from zero") << 12.5 << 1.0 << 13.0;
        QTest::newRow("negative") << -12.5 << 5.0 << -15.0;
        QTest::newRow("to ten") << 3504.9 << 10.0 << 3500.0;
        QTest::newRow("no step") << 3504.9 << 0.0 << 3504.9;
    }
    void snapping()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(double, snapped);
        QCOMPARE(snapCoordinate(value, step), snapped);
    }

    void movedPointIsSnappedAndAloneChanged()
    {
        const PlanLayout before = rightAngle(1000, 300);
        const PlanLayout after = withPointMoved(before, 1, 1036.6, 12.4, 1);
        QCOMPARE(after.points[1].x, 1037.0);
        QCOMPARE(after.points[1].y, 12.0);
        QCOMPARE(after.points[1].radius, 300.0);
        QCOMPARE(after.points[0], before.points[0]);
        QCOMPARE(after.points[2], before.points[2]);
    }

    // A JD inserted on a leg turns nothing: the route and its length stay.
    void insertedPointTurnsNothing()
    {
        const PlanLayout before = rightAngle(1000, 300);
        const PlanLayout after = withPointInserted(before, 1, 500, 0);
        QCOMPARE(after.points.size(), std::size_t(4));
        QCOMPARE(after.points[1].x, 500.0);
        QCOMPARE(after.points[1].radius, 0.0);
        auto a = HorizontalAlignment::build(before);
        auto b = HorizontalAlignment::build(after);
        QVERIFY(std::holds_alternative<HorizontalAlignment>(b));
        // 1000 - 300 + 150π + 1000 - 300 either way.
        QCOMPARE(std::get<HorizontalAlignment>(b).endStation(), std::get<HorizontalAlignment>(a).endStation());
        QCOMPARE(intersectionName(after.points, 2), std::string("JD2"));
    }

    void deletingPoints()
    {
        PlanLayout four = withPointInserted(rightAngle(1000, 300), 1, 500, 0);
        // Taking out QD makes JD1 (now without a curve) the start.
        four.points[1].radius = 50;
        const PlanEditResult noStart = withoutPoint(four, 0);
        QVERIFY(noStart.refusal.empty());
        QCOMPARE(noStart.layout.points.size(), std::size_t(3));
        QCOMPARE(noStart.layout.points.front().x, 500.0);
        QCOMPARE(noStart.layout.points.front().radius, 0.0);
        QCOMPARE(noStart.layout.points[1].radius, 300.0);
        // Three points are the least: QD, JD and ZD stay.
        const PlanEditResult refused = withoutPoint(rightAngle(1000, 300), 1);
        QCOMPARE(refused.refusal, std::string("平面线形至少要有起点和终点：JD1 不能删除"));
        QCOMPARE(refused.layout, rightAngle(1000, 300));
    }

    // The largest round radius whose tangent R·tan(α/2) fits both legs
    // less the neighbours' tangents (α 90°: T = R).
    void fittingRadii_data()
    {
        QTest::addColumn<double>("leg");
        QTest::addColumn<double>("radius");  // 0: none
        QTest::newRow("1000 m legs take 1000") << 1000.0 << 1000.0;
        QTest::newRow("999 m legs take 800") << 999.0 << 800.0;
        QTest::newRow("350 m legs take 300") << 350.0 << 300.0;
        QTest::newRow("16 m legs take 15") << 16.0 << 15.0;
        QTest::newRow("10 m legs take none") << 10.0 << 0.0;
    }
    void fittingRadii()
    {
        QFETCH(double, leg);
        QFETCH(double, radius);
        const std::optional<double> fitted = fittingRadius(rightAngle(leg, 0), 1);
        QCOMPARE(fitted.value_or(0), radius);
        if (fitted) {
            PlanLayout layout = rightAngle(leg, *fitted);
            QVERIFY(std::holds_alternative<HorizontalAlignment>(HorizontalAlignment::build(layout)));
        }
    }

    void noRadiusWhereTheRouteRunsOnOrAtTheEnds()
    {
        const PlanLayout straight = withPointInserted(rightAngle(1000, 300), 1, 500, 0);
        QVERIFY(!fittingRadius(straight, 1));
        QVERIFY(!fittingRadius(straight, 0));
        QVERIFY(!fittingRadius(straight, 3));
        // A neighbour's tangent takes its share of the leg: north to JD1 at
        // (500, 0), east to JD2 at (500, 400), south to ZD. JD2 turns 90°
        // on R 300 (T 300), which leaves 400 - 300 = 100 m of the leg for
        // JD1's 90° turn: R 100.
        PlanLayout zigzag{{{{}, 0, 0, 0, 0, 0}, {{}, 500, 0, 0, 0, 0}, {{}, 500, 400, 300, 0, 0}, {{}, 0, 400, 0, 0, 0}}, 0};
        QCOMPARE(fittingRadius(zigzag, 1).value_or(0), 100.0);
    }
};

QTEST_APPLESS_MAIN(TestPlanEdits)
#include "tst_plan_edits.moc"
