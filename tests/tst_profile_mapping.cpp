#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

#include "calc/station_table.h"
#include "support/profile_samples.h"
#include "ui/profile/profile_mapping.h"
#include "ui/profile/profile_painter.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::ProfileExtent)

namespace {

// 800 x 400 units from (50, 20): K1+000 at the left, 100 m at the bottom,
// 0.5 m a unit, exaggeration 10.
ProfileMapping sampleMapping()
{
    return ProfileMapping(QRectF(50, 20, 800, 400), 1000, 100, 0.5, 10);
}

bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

}  // namespace

class TestProfileMapping : public QObject {
    Q_OBJECT
private slots:
    void roundSteps_data();
    void roundSteps();
    void mapsBothWays();
    void verticalScaleIsHorizontalTimesExaggeration_data();
    void verticalScaleIsHorizontalTimesExaggeration();
    void zoomKeepsTheAnchorFixed_data();
    void zoomKeepsTheAnchorFixed();
    void panMovesWithThePointer();
    void exaggerationAndResizeKeepTheCentre();
    void fitShowsTheWholeExtentCentred_data();
    void fitShowsTheWholeExtentCentred();
    void hitTestFindsTheNearestPointWithinTheRadius_data();
    void hitTestFindsTheNearestPointWithinTheRadius();
    void readoutIsTheAlignmentsOwnEvaluation();
    void axisLabels_data();
    void axisLabels();
    void simplifiedLineStaysWithinTheTolerance_data();
    void simplifiedLineStaysWithinTheTolerance();
};

void TestProfileMapping::roundSteps_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("step");
    QTest::newRow("one") << 1.0 << 1.0;
    QTest::newRow("just over one") << 1.0001 << 2.0;
    QTest::newRow("two") << 2.0 << 2.0;
    QTest::newRow("three") << 3.0 << 5.0;
    QTest::newRow("six") << 6.0 << 10.0;
    QTest::newRow("large") << 4200.0 << 5000.0;
    QTest::newRow("small") << 0.013 << 0.02;
    QTest::newRow("a tenth") << 0.1 << 0.1;
    QTest::newRow("just under a decade") << 9.999999 << 10.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative") << -5.0 << 0.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestProfileMapping::roundSteps()
{
    QFETCH(double, minimum);
    QFETCH(double, step);
    QVERIFY2(near(roundStep(minimum), step, 1e-12), qPrintable(QString::number(roundStep(minimum), 'g', 17)));
}

void TestProfileMapping::mapsBothWays()
{
    const ProfileMapping mapping = sampleMapping();
    QCOMPARE(mapping.x(1000), 50.0);
    QCOMPARE(mapping.x(1400), 850.0);
    QCOMPARE(mapping.y(100), 420.0);
    QCOMPARE(mapping.y(120), 20.0);  // 400 units of 0.05 m
    QCOMPARE(mapping.visibleChainageTo(), 1400.0);
    QCOMPARE(mapping.visibleElevationTo(), 120.0);
    for (double chainage : {987.25, 1000.0, 1234.5, 1600.0}) {
        QVERIFY(near(mapping.chainageAt(mapping.x(chainage)), chainage));
        const double elevation = chainage / 10;
        QVERIFY(near(mapping.elevationAt(mapping.y(elevation)), elevation));
    }
}

void TestProfileMapping::verticalScaleIsHorizontalTimesExaggeration_data()
{
    QTest::addColumn<double>("exaggeration");
    for (int factor : {1, 2, 5, 10, 20, 50})
        QTest::addRow("%d", factor) << double(factor);
}

void TestProfileMapping::verticalScaleIsHorizontalTimesExaggeration()
{
    QFETCH(double, exaggeration);
    ProfileMapping mapping = sampleMapping();
    mapping.setExaggeration(exaggeration);
    const double run = mapping.x(1101) - mapping.x(1100);
    const double rise = mapping.y(110) - mapping.y(111);  // up is towards smaller y
    QVERIFY(run > 0);
    QVERIFY(near(rise / run, exaggeration));
}

void TestProfileMapping::zoomKeepsTheAnchorFixed_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("metresPerUnit");
    QTest::newRow("in at the centre") << QPointF(450, 220) << 2.0 << 0.25;
    QTest::newRow("out near a corner") << QPointF(60, 400) << 0.5 << 1.0;
    QTest::newRow("in outside the area") << QPointF(900, 5) << 1.25 << 0.4;
    // Limited to the finest scale; the anchor still stays put.
    QTest::newRow("far in") << QPointF(300, 100) << 1e9 << ProfileMapping::kMinMetresPerUnit;
    QTest::newRow("far out") << QPointF(300, 100) << 1e-9 << ProfileMapping::kMaxMetresPerUnit;
}

void TestProfileMapping::zoomKeepsTheAnchorFixed()
{
    QFETCH(QPointF, anchor);
    QFETCH(double, factor);
    QFETCH(double, metresPerUnit);
    ProfileMapping mapping = sampleMapping();
    const double chainage = mapping.chainageAt(anchor.x());
    const double elevation = mapping.elevationAt(anchor.y());
    mapping.zoomAround(anchor, factor);
    QVERIFY(near(mapping.metresPerUnit(), metresPerUnit));
    QVERIFY(near(mapping.chainageAt(anchor.x()), chainage));
    QVERIFY(near(mapping.elevationAt(anchor.y()), elevation));
    QCOMPARE(mapping.exaggeration(), 10.0);
}

void TestProfileMapping::panMovesWithThePointer()
{
    ProfileMapping mapping = sampleMapping();
    const QPointF from(200, 300);
    const double chainage = mapping.chainageAt(from.x());
    const double elevation = mapping.elevationAt(from.y());
    const QPointF delta(37, -12);
    mapping.pan(delta);
    // What was under the pointer is under it again after the drag.
    QVERIFY(near(mapping.chainageAt(from.x() + delta.x()), chainage));
    QVERIFY(near(mapping.elevationAt(from.y() + delta.y()), elevation));
    QCOMPARE(mapping.metresPerUnit(), 0.5);
}

void TestProfileMapping::exaggerationAndResizeKeepTheCentre()
{
    ProfileMapping mapping = sampleMapping();
    const double centreChainage = mapping.chainageAt(mapping.area().center().x());
    const double centreElevation = mapping.elevationAt(mapping.area().center().y());
    mapping.setExaggeration(50);
    QVERIFY(near(mapping.elevationAt(mapping.area().center().y()), centreElevation));
    mapping.setArea(QRectF(10, 10, 300, 900));
    QVERIFY(near(mapping.chainageAt(mapping.area().center().x()), centreChainage));
    QVERIFY(near(mapping.elevationAt(mapping.area().center().y()), centreElevation));
    QCOMPARE(mapping.metresPerUnit(), 0.5);
    mapping.setExaggeration(0);  // refused
    QCOMPARE(mapping.exaggeration(), 50.0);
}

void TestProfileMapping::fitShowsTheWholeExtentCentred_data()
{
    QTest::addColumn<ProfileExtent>("extent");
    QTest::addColumn<double>("exaggeration");
    QTest::newRow("long and flat") << ProfileExtent{1000, 9000, 100, 120} << 10.0;
    QTest::newRow("short and steep") << ProfileExtent{1000, 1100, 100, 180} << 10.0;
    QTest::newRow("undistorted") << ProfileExtent{0, 500, 200, 260} << 1.0;
    QTest::newRow("one point") << ProfileExtent{2500, 2500, 30, 30} << 10.0;
}

void TestProfileMapping::fitShowsTheWholeExtentCentred()
{
    QFETCH(ProfileExtent, extent);
    QFETCH(double, exaggeration);
    ProfileMapping mapping = sampleMapping();
    mapping.setExaggeration(exaggeration);
    mapping.zoomAround(QPointF(100, 100), 7);
    mapping.fit(extent, 0.05);
    const QRectF area = mapping.area();
    const QRectF inner = area.adjusted(area.width() * 0.05 - 1e-6, area.height() * 0.05 - 1e-6,
                                       -area.width() * 0.05 + 1e-6, -area.height() * 0.05 + 1e-6);
    QVERIFY(inner.contains(mapping.toPainter(extent.chainageFrom, extent.elevationFrom)));
    QVERIFY(inner.contains(mapping.toPainter(extent.chainageTo, extent.elevationTo)));
    const QPointF centre = mapping.toPainter((extent.chainageFrom + extent.chainageTo) / 2,
                                             (extent.elevationFrom + extent.elevationTo) / 2);
    QVERIFY(near(centre.x(), area.center().x()));
    QVERIFY(near(centre.y(), area.center().y()));
    QCOMPARE(mapping.exaggeration(), exaggeration);
    // Tight in one direction: the extent reaches the margin there.
    const double usedWidth = (mapping.x(extent.chainageTo) - mapping.x(extent.chainageFrom)) / (area.width() * 0.9);
    const double usedHeight = (mapping.y(extent.elevationFrom) - mapping.y(extent.elevationTo)) / (area.height() * 0.9);
    if (extent.chainageTo > extent.chainageFrom)
        QVERIFY(near(std::max(usedWidth, usedHeight), 1.0, 1e-9));
}

void TestProfileMapping::hitTestFindsTheNearestPointWithinTheRadius_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("expected");  // -1 for none
    QTest::newRow("on the point") << 5 << 2 << QPointF(0, 0) << 2;
    QTest::newRow("within the radius") << 5 << 2 << QPointF(3, -4) << 2;
    QTest::newRow("just outside") << 5 << 2 << QPointF(4, 3.1) << -1;
    QTest::newRow("first point") << 5 << 0 << QPointF(-2, 1) << 0;
    QTest::newRow("last point") << 5 << 4 << QPointF(2, 1) << 4;
    QTest::newRow("among a thousand") << 1000 << 731 << QPointF(1, 1) << 731;
}

void TestProfileMapping::hitTestFindsTheNearestPointWithinTheRadius()
{
    QFETCH(int, count);
    QFETCH(int, target);
    QFETCH(QPointF, offset);
    QFETCH(int, expected);
    const VerticalAlignment alignment = profile_samples::zigzag(count);
    const auto& point = alignment.points()[std::size_t(target)];
    ProfileMapping mapping(QRectF(0, 0, 800, 400), point.chainage - 200, point.elevation - 10, 1, 10);
    const QPointF at = mapping.toPainter(point.chainage, point.elevation) + offset;
    const auto hit = pointNear(alignment, mapping, at, 5);
    QCOMPARE(hit.value_or(-1), expected);
}

void TestProfileMapping::readoutIsTheAlignmentsOwnEvaluation()
{
    const VerticalAlignment alignment = profile_samples::crest();
    ProfileMapping mapping(QRectF(40, 10, 700, 300), 1400, 90, 2, 10);
    for (double x : {90.0, 290.5, 333.0, 400.25, 590.0, 640.0}) {
        const auto readout = readoutAt(alignment, mapping, x);
        QVERIFY(readout);
        const CalcState state = alignment.evaluate(mapping.chainageAt(x));
        QCOMPARE(readout->chainage, mapping.chainageAt(x));
        QCOMPARE(readout->elevation, state.jGc);
        QCOMPARE(readout->grade, designGrade(state));
    }
    // Before the start (K1+400 to K1+500) and after the end there is nothing to read.
    QVERIFY(!readoutAt(alignment, mapping, 60));
    QVERIFY(!readoutAt(alignment, mapping, 700));
}

void TestProfileMapping::axisLabels_data()
{
    QTest::addColumn<bool>("station");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("station, whole metres") << true << 5200.0 << 100.0 << "K5+200";
    QTest::newRow("station, first kilometre") << true << 40.0 << 20.0 << "K0+040";
    QTest::newRow("station, fine step") << true << 5200.5 << 0.5 << "K5+200.500";
    QTest::newRow("elevation, metres") << false << 150.0 << 10.0 << "150";
    QTest::newRow("elevation, tenths") << false << 150.2 << 0.2 << "150.2";
    QTest::newRow("elevation, hundredths") << false << 150.05 << 0.05 << "150.05";
    QTest::newRow("elevation, zero from below") << false << -1e-12 << 0.5 << "0.0";
}

void TestProfileMapping::axisLabels()
{
    QFETCH(bool, station);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(QString, text);
    QCOMPARE(station ? stationLabel(value, step) : elevationLabel(value, step), text);
}

void TestProfileMapping::simplifiedLineStaysWithinTheTolerance_data()
{
    QTest::addColumn<QPolygonF>("line");
    QTest::addColumn<int>("mostVertices");
    QPolygonF straight, sine, noise, stairs, zigzag;
    std::mt19937 random(8);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    for (int i = 0; i < 500; ++i) {
        straight << QPointF(i * 0.5, 300 - i * 0.37);
        sine << QPointF(i, 200 + 50 * std::sin(i / 20.0));
        noise << QPointF(i * 0.5, 100 + jitter(random));
        zigzag << QPointF(i * 0.5, 100 + (i % 2) * 0.3);
        stairs << QPointF(std::floor(i / 5.0), 50 + std::floor(i / 10.0) * 2);
    }
    QTest::newRow("straight") << straight << 2;
    QTest::newRow("smooth curve") << sine << 500;
    QTest::newRow("noise under the tolerance") << noise << 2;
    QTest::newRow("zigzag over the tolerance") << zigzag << 500;
    QTest::newRow("steps straight up") << stairs << 500;
    QTest::newRow("two points") << QPolygonF{QPointF(0, 0), QPointF(1, 5)} << 2;
}

void TestProfileMapping::simplifiedLineStaysWithinTheTolerance()
{
    QFETCH(QPolygonF, line);
    QFETCH(int, mostVertices);
    const double tolerance = 0.25;
    const QPolygonF kept = simplifyPolyline(line, tolerance);
    QVERIFY(kept.size() <= mostVertices);
    QCOMPARE(kept.front(), line.front());
    QCOMPARE(kept.back(), line.back());
    // The kept vertices are vertices of the line, in order.
    int at = 0;
    for (const QPointF& vertex : kept) {
        while (at < line.size() && line[at] != vertex)
            ++at;
        QVERIFY(at < line.size());
    }
    // Every vertex of the line is within the tolerance of the kept line, vertically.
    for (const QPointF& p : line) {
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i + 1 < kept.size(); ++i) {
            const QPointF a = kept[i], b = kept[i + 1];
            if (p.x() < a.x() || p.x() > b.x())
                continue;
            if (b.x() == a.x()) {
                nearest = std::min(nearest, std::max({0.0, std::min(a.y(), b.y()) - p.y(), p.y() - std::max(a.y(), b.y())}));
            } else {
                const double y = a.y() + (b.y() - a.y()) * (p.x() - a.x()) / (b.x() - a.x());
                nearest = std::min(nearest, std::abs(y - p.y()));
            }
        }
        QVERIFY2(nearest <= tolerance * (1 + 1e-9), qPrintable(QStringLiteral("(%1, %2) is %3 off").arg(p.x()).arg(p.y()).arg(nearest)));
    }
    // A line far from straight keeps the vertices that give it its shape.
    if (mostVertices > 2)
        QVERIFY(kept.size() > 10);
}

QTEST_GUILESS_MAIN(TestProfileMapping)
#include "tst_profile_mapping.moc"
