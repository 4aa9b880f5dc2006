#include <QtTest>

#include "calc/design_check.h"
#include "calc/route_feature_check.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

Q_DECLARE_METATYPE(RouteFeatures)

namespace {

// +3 % to K0+400 (12 m), -2 % to K0+800. With R 4000 the curve runs from
// K0+300 to K0+500 with its high point at K0+420 (300 + 0.03 * 4000):
// 9 + 0.03 * 120 - 120² / 8000 = 10.8. At K0+400 the line is 12 - E = 10.75,
// at K0+350 10.1875, at K0+200 6, at K0+100 3, at K0+700 6, at K0+800 4.
std::vector<AlignmentPoint> crest(double radius) { return {{0, 0, 0}, {400, 12, radius}, {800, 4, 0}}; }

RouteFeature at(RouteFeatureType type, double station, std::optional<double> end, std::optional<double> min,
                std::optional<double> max, const char* name = "")
{
    RouteFeature f;
    f.type = type;
    f.station = station;
    f.endStation = end;
    f.minElevation = min;
    f.maxElevation = max;
    f.name = name;
    return f;
}

// "max #1 K0+420.000 10.800 10.500": limit, feature number, worst station,
// design elevation, limit; "outside #2 K0+800.000": a feature not checked
// from that station on. Every one names its feature, none a point.
QString describe(const DesignFinding& f)
{
    if (f.point != -1)
        return QStringLiteral("a point named: %1").arg(f.point);
    if (f.severity == FindingSeverity::NotChecked)
        return QStringLiteral("outside #%1 %2").arg(f.feature + 1).arg(QString::fromStdString(formatStation(f.station)));
    return QStringLiteral("%1 #%2 %3 %4 %5")
        .arg(f.subject == FindingSubject::MinElevation ? "min" : "max")
        .arg(f.feature + 1)
        .arg(QString::fromStdString(formatStation(f.station)), QString::fromStdString(formatFixed3(f.value)),
             QString::fromStdString(formatFixed3(f.required)));
}

}  // namespace

class TestRouteFeatureCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void messagesNameTheFeature();
    void featuresOutsideTheProfileNamed();
    void comeWithTheOtherFindings();
    void worstStationsOnLongProfiles();
};

void TestRouteFeatureCheck::findings_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<RouteFeatures>("features");
    QTest::addColumn<QStringList>("expected");

    using T = RouteFeatureType;
    const auto none = std::nullopt;
    QTest::newRow("minimum met") << 4000.0 << RouteFeatures{at(T::Culvert, 200, none, 5.5, none)} << QStringList{};
    QTest::newRow("minimum broken at a station")
        << 4000.0 << RouteFeatures{at(T::Culvert, 200, none, 6.5, none)}
        << QStringList{"min #1 K0+200.000 6.000 6.500"};
    QTest::newRow("maximum broken on the curve")
        << 4000.0 << RouteFeatures{at(T::Crossing, 400, none, none, 10.0)}
        << QStringList{"max #1 K0+400.000 10.750 10.000"};
    QTest::newRow("a span's worst station is the curve's high point")
        << 4000.0 << RouteFeatures{at(T::Bridge, 350, 600.0, none, 10.5)}
        << QStringList{"max #1 K0+420.000 10.800 10.500"};
    QTest::newRow("a span's worst station is its end")
        << 4000.0 << RouteFeatures{at(T::Bridge, 100, 700.0, 5.0, none)}
        << QStringList{"min #1 K0+100.000 3.000 5.000"};
    QTest::newRow("a span breaking both limits")
        << 4000.0 << RouteFeatures{at(T::Bridge, 100, 700.0, 5.0, 10.5)}
        << QStringList{"min #1 K0+100.000 3.000 5.000", "max #1 K0+420.000 10.800 10.500"};
    QTest::newRow("a span's worst station at a plain grade break")
        << 0.0 << RouteFeatures{at(T::Bridge, 350, 450.0, none, 11.9)}
        << QStringList{"max #1 K0+400.000 12.000 11.900"};
    QTest::newRow("only the part within the profile, the rest named")
        << 4000.0 << RouteFeatures{at(T::Bridge, 700, 900.0, 6.0, none)}
        << QStringList{"outside #1 K0+800.000", "min #1 K0+800.000 4.000 6.000"};
    QTest::newRow("past the end") << 4000.0 << RouteFeatures{at(T::Control, 900, none, 100.0, none)}
                                  << QStringList{"outside #1 K0+900.000"};
    QTest::newRow("before the start, a limit it would meet")
        << 4000.0 << RouteFeatures{at(T::Control, -20, none, none, 100.0)} << QStringList{"outside #1 -K0+020.000"};
    QTest::newRow("a span past both ends") << 4000.0 << RouteFeatures{at(T::Bridge, -50, 850.0, none, 100.0)}
                                           << QStringList{"outside #1 -K0+050.000"};
    QTest::newRow("at the end itself") << 4000.0 << RouteFeatures{at(T::Control, 800, none, 3.0, none)}
                                       << QStringList{};
    QTest::newRow("outside without limits: nothing to check")
        << 4000.0 << RouteFeatures{at(T::Benchmark, 900, none, none, none)} << QStringList{};
    QTest::newRow("no limits") << 4000.0 << RouteFeatures{at(T::Benchmark, 200, none, none, none)} << QStringList{};
    QTest::newRow("a rounding below the limit meets it")
        << 4000.0 << RouteFeatures{at(T::Control, 200, none, 6.0000005, 5.9999995)} << QStringList{};
    QTest::newRow("in the order of the stations")
        << 4000.0
        << RouteFeatures{at(T::Control, 700, none, 7.0, none), at(T::Control, 200, none, none, 5.0),
                         at(T::Control, 450, none, 11.0, none)}
        << QStringList{"max #2 K0+200.000 6.000 5.000", "min #3 K0+450.000 10.688 11.000",
                       "min #1 K0+700.000 6.000 7.000"};
}

void TestRouteFeatureCheck::findings()
{
    QFETCH(double, radius);
    QFETCH(RouteFeatures, features);
    QFETCH(QStringList, expected);
    const std::vector<DesignFinding> found = checkRouteFeatures(buildValid(crest(radius)), features);
    QStringList described;
    for (const DesignFinding& f : found) {
        QCOMPARE(f.severity, f.subject == FindingSubject::OutsideProfile ? FindingSeverity::NotChecked
                                                                         : FindingSeverity::BreaksLimit);
        described << describe(f);
    }
    QCOMPARE(described, expected);
}

void TestRouteFeatureCheck::messagesNameTheFeature()
{
    const VerticalAlignment a = buildValid(crest(4000));
    const auto none = std::nullopt;
    const std::vector<DesignFinding> found = checkRouteFeatures(
        a, {at(RouteFeatureType::Bridge, 350, 600.0, none, 10.5, "跨线桥"),
            at(RouteFeatureType::Culvert, 200, none, 6.5, none, "K0+200 盖板涵"),
            at(RouteFeatureType::Control, 100, none, 3.25, none)});
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(QString::fromStdString(found[0].message),
             QStringLiteral("控制点（K0+100.000）：设计高程 3.000 m 低于最低高程 3.250 m，差 0.250 m。"));
    QCOMPARE(QString::fromStdString(found[1].message),
             QStringLiteral("涵洞“K0+200 盖板涵”（K0+200.000）：设计高程 6.000 m 低于最低高程 6.500 m，差 0.500 m。"));
    QCOMPARE(QString::fromStdString(found[2].message),
             QStringLiteral("桥梁“跨线桥”（K0+350.000 至 K0+600.000）：K0+420.000 处设计高程 10.800 m 高于最高高程 "
                            "10.500 m，超出 0.300 m。"));
}

// A feature the profile does not reach is named with the stretch not checked.
void TestRouteFeatureCheck::featuresOutsideTheProfileNamed()
{
    const VerticalAlignment a = buildValid(crest(4000));
    const auto none = std::nullopt;
    const std::vector<DesignFinding> found = checkRouteFeatures(
        a, {at(RouteFeatureType::Control, 900, none, 100.0, none, "K20 路口"),
            at(RouteFeatureType::Bridge, 700, 900.0, none, 100.0, "跨线桥")});
    QCOMPARE(found.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(found[0].message),
             QStringLiteral("桥梁“跨线桥”（K0+700.000 至 K0+900.000）：K0+800.000 至 K0+900.000 在纵断面（K0+000.000 至 "
                            "K0+800.000）之外，这一段未检查。"));
    QCOMPARE(QString::fromStdString(found[1].message),
             QStringLiteral("控制点“K20 路口”（K0+900.000）在纵断面（K0+000.000 至 K0+800.000）之外，未检查其高程。"));
    for (const DesignFinding& f : found) {
        QCOMPARE(f.severity, FindingSeverity::NotChecked);
        QVERIFY(needsAttention(f.severity));
        QCOMPARE(QString::fromUtf8(findingSeverityText(f.severity)), QStringLiteral("未检查"));
    }
}

// The window and the command line get them with the standard's findings,
// whatever the design speed.
void TestRouteFeatureCheck::comeWithTheOtherFindings()
{
    const VerticalAlignment a = buildValid(crest(2800));  // below the crest limit at 80 km/h
    const RouteFeatures features{at(RouteFeatureType::Control, 200, std::nullopt, 6.5, std::nullopt)};
    const std::vector<DesignFinding> standard = checkDesign(a, 80);
    const std::vector<DesignFinding> all = checkDesign(a, 80, features);
    QVERIFY(!standard.empty());
    QCOMPARE(all.size(), standard.size() + 1);
    for (std::size_t k = 0; k < standard.size(); ++k)
        QCOMPARE(all[k].message, standard[k].message);
    QCOMPARE(all.back().subject, FindingSubject::MinElevation);
    QCOMPARE(all.back().feature, 0);
    const std::vector<DesignFinding> unknownSpeed = checkDesign(a, 90, features);
    QCOMPARE(unknownSpeed.size(), std::size_t(1));
    QCOMPARE(unknownSpeed.front().subject, FindingSubject::MinElevation);
}

// On profiles of many points, a control or a span anywhere along them
// (before the start, across several curves, past the end) finds the lowest
// and highest design elevations among every place they can be: its ends
// within the profile, the grade change points and the curves' high and low
// points inside it.
void TestRouteFeatureCheck::worstStationsOnLongProfiles()
{
    std::mt19937_64 random(1213);
    for (int round = 0; round < 30; ++round) {
        const VerticalAlignment a = buildValid(randomAlignmentPoints(random));
        const double start = a.startChainage(), end = a.endChainage();
        for (int f = 0; f < 20; ++f) {
            std::uniform_real_distribution<double> along(start - 50, end + 50);
            double from = along(random), to = f % 4 == 0 ? from : along(random);
            if (from > to)
                std::swap(from, to);
            const double lo = std::max(from, start), hi = std::min(to, end);
            if (lo > hi)
                continue;
            std::vector<double> places{lo, hi};
            for (std::size_t k = 0; k < a.points().size(); ++k) {
                if (a.points()[k].chainage > lo && a.points()[k].chainage < hi)
                    places.push_back(a.points()[k].chainage);
                if (const auto& x = a.curves()[k].extremum; x && x->chainage > lo && x->chainage < hi)
                    places.push_back(x->chainage);
            }
            double lowest = a.elevationAt(lo), highest = lowest;
            for (double c : places) {
                lowest = std::min(lowest, a.elevationAt(c));
                highest = std::max(highest, a.elevationAt(c));
            }
            // Limits a metre beyond the line everywhere: both always broken;
            // a span reaching past an end is named as not checked there first.
            std::vector<DesignFinding> found = checkRouteFeatures(
                a, {at(RouteFeatureType::Bridge, from, to, highest + 1, lowest - 1)});
            const bool outside = from < start || to > end;
            QCOMPARE(!found.empty() && found.front().severity == FindingSeverity::NotChecked, outside);
            if (outside)
                found.erase(found.begin());
            QCOMPARE(found.size(), std::size_t(2));
            QCOMPARE(found[0].value, lowest);
            QCOMPARE(found[1].value, highest);
            QCOMPARE(a.elevationAt(found[0].station), lowest);
            QCOMPARE(a.elevationAt(found[1].station), highest);
        }
    }
}

QTEST_GUILESS_MAIN(TestRouteFeatureCheck)
#include "tst_route_feature_check.moc"
