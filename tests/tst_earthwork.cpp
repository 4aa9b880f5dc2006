#include <QtTest>

#include <cmath>
#include <random>

#include "calc/earthwork.h"
#include "calc/earthwork_report.h"
#include "calc/exact_figures.h"
#include "calc/exact_roots.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

Q_DECLARE_METATYPE(std::vector<talvenor::exact::Surd>)

namespace {

Fixed3 figure(double value) { return roundedDecimal(value); }

// The station rows that differ between two tables, as the one stretch a
// splice replaces: the rows before the first difference and after the last
// stay.
struct Splice {
    std::size_t first = 0, removed = 0;
    std::vector<StationRow> inserted;
};
bool sameRow(const StationRow& a, const StationRow& b)
{
    return a.chainage == b.chainage && a.designElevation == b.designElevation && a.ground == b.ground
           && a.origin == b.origin;
}
Splice difference(const std::vector<StationRow>& before, const std::vector<StationRow>& after)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && sameRow(before[prefix], after[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && sameRow(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
        ++suffix;
    return {prefix, before.size() - prefix - suffix,
            std::vector<StationRow>(after.begin() + std::ptrdiff_t(prefix), after.end() - std::ptrdiff_t(suffix))};
}

// The estimate of a table at `interval` over a ground line.
EarthworkEstimate estimateOf(const VerticalAlignment& a, const GroundLine& ground, double interval,
                             const EarthworkTemplate& shape = {})
{
    return EarthworkEstimate(ProfileFigures(a, &ground), buildStationTable(a, StationTableOptions{{}, {}, interval}, &ground),
                             shape);
}

QStringList texts(const ReportTable& table)
{
    QStringList rows;
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const ReportCell& cell : row)
            cells << QString::fromStdString(cellText(cell));
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

}  // namespace

class TestEarthwork : public QObject {
    Q_OBJECT
private slots:
    void pairOfStations_data();
    void pairOfStations();
    void tableFromFillToCut();
    void humpsBetweenStations_data();
    void humpsBetweenStations();
    void zeroPointOnACurve();
    void tiesAsTheStationTable_data();
    void tiesAsTheStationTable();
    void everyStationAsTheStationTable();
    void spliceKeepsTheWholeTable();
    void rootsRoundExactly_data();
    void rootsRoundExactly();
};

void TestEarthwork::pairOfStations_data()
{
    QTest::addColumn<double>("h1");
    QTest::addColumn<double>("h2");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("fillSlope");
    QTest::addColumn<double>("cutSlope");
    QTest::addColumn<double>("fillVolume");
    QTest::addColumn<double>("cutVolume");

    // B 12, 1:1.5, 1:1. Fill 2: 2 (12 + 3) = 30; fill 1: 1 (12 + 1.5) = 13.5;
    // cut 1: 1 (12 + 1) = 13.
    QTest::newRow("fill") << 2.0 << 1.0 << 20.0 << 12.0 << 1.5 << 1.0 << (30 + 13.5) / 2 * 20 << 0.0;
    // Zero point 20 * 1 / (1 + 1) = 10 m on: fill 13.5 / 2 * 10, cut 13 / 2 * 10.
    QTest::newRow("fill to cut") << 1.0 << -1.0 << 20.0 << 12.0 << 1.5 << 1.0 << 67.5 << 65.0;
    // B 10, 1:2, 1:0.5. Cut 2: 2 (10 + 1) = 22; fill 1: 1 (10 + 2) = 12.
    // Zero point 30 * 2 / 3 = 20 m on: cut 22 / 2 * 20, fill 12 / 2 * 10.
    QTest::newRow("cut to fill") << -2.0 << 1.0 << 30.0 << 10.0 << 2.0 << 0.5 << 60.0 << 220.0;
    // Cut 1 and cut 3: 1 (10 + 0.5) = 10.5 and 3 (10 + 1.5) = 34.5.
    QTest::newRow("cut") << -1.0 << -3.0 << 10.0 << 10.0 << 2.0 << 0.5 << 0.0 << (10.5 + 34.5) / 2 * 10;
    QTest::newRow("fill to the ground line") << 2.0 << 0.0 << 20.0 << 12.0 << 1.5 << 1.0 << 30.0 / 2 * 20 << 0.0;
    QTest::newRow("from the ground line into cut") << 0.0 << -1.0 << 20.0 << 12.0 << 1.5 << 1.0 << 0.0 << 13.0 / 2 * 20;
    // B 10, upright sides, fill 0.00005 over 1 m: 0.0005 m³ exactly, half-way,
    // so 0.001 in the row and in the totals (decided exactly: the doubles'
    // sum cannot tell which side of 0.0005 it lies).
    QTest::newRow("a total half-way") << 0.00005 << 0.00005 << 1.0 << 10.0 << 0.0 << 0.0 << 0.0005 << 0.0;
}

// A level design line at 100 over a straight ground line: two stations.
void TestEarthwork::pairOfStations()
{
    QFETCH(double, h1);
    QFETCH(double, h2);
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(double, fillSlope);
    QFETCH(double, cutSlope);
    QFETCH(double, fillVolume);
    QFETCH(double, cutVolume);
    const EarthworkTemplate shape{width, fillSlope, cutSlope};
    const VerticalAlignment a = buildValid({{500, 100, 0}, {500 + length, 100, 0}});
    const GroundLine ground({{500, 100 - h1}, {500 + length, 100 - h2}});
    const EarthworkEstimate estimate = estimateOf(a, ground, 100000, shape);  // no multiple within
    QCOMPARE(estimate.rows().size(), std::size_t(2));
    const EarthworkRow& first = estimate.rows()[0];
    const EarthworkRow& second = estimate.rows()[1];
    QVERIFY(!first.fillVolume && !first.cutVolume);
    QCOMPARE(*second.fillVolume, figure(fillVolume));
    QCOMPARE(*second.cutVolume, figure(cutVolume));
    QCOMPARE(estimate.fillTotalFigure(), figure(fillVolume));
    QCOMPARE(estimate.cutTotalFigure(), figure(cutVolume));
    QCOMPARE(estimate.balanceFigure(), figure(fillVolume - cutVolume));
    QVERIFY(std::fabs(estimate.fillTotal() - fillVolume) < 1e-9);
    QVERIFY(!estimate.hasGaps());
}

// A level design line at 100 over ground at 98, 99 and 101: fill 2, fill 1,
// cut 1 at K0+000, K0+020, K0+040 (B 12, 1:1.5, 1:1): areas 30, 13.5 and 13;
// 435 of fill to K0+020, then the zero point at K0+030: 67.5 of fill and 65
// of cut. Totals 502.5 and 65, balance 437.5.
void TestEarthwork::tableFromFillToCut()
{
    const VerticalAlignment a = buildValid({{0, 100, 0}, {40, 100, 0}});
    const EarthworkEstimate estimate = estimateOf(a, GroundLine({{0, 98}, {20, 99}, {40, 101}}), 20);
    QCOMPARE(estimate.rows().size(), std::size_t(3));
    const QString note = QStringLiteral("注：") + QString::fromUtf8(kEarthworkEstimateNote.data(),
                                                                  qsizetype(kEarthworkEstimateNote.size()));
    const ReportTable table = earthworkTableReport(estimate);
    QCOMPARE(table.header, (std::vector<std::string>{"桩号", "填高", "挖深", "填方面积", "挖方面积", "填方数量", "挖方数量"}));
    QCOMPARE(texts(table), (QStringList{
                               "K0+000.000,2.000,,30.000,,,",
                               "K0+020.000,1.000,,13.500,,435.000,0.000",
                               "K0+040.000,,1.000,,13.000,67.500,65.000",
                               "合计,,,,,502.500,65.000",
                               "填方−挖方,,,,,437.500,",
                               note + ",,,,,,",
                           }));

    // Without ground a station has no heights and no volumes either side;
    // the stretch is named and left out of the totals, which say so.
    const EarthworkEstimate gap = estimateOf(a, GroundLine({{0, 98}, {20, 99}}), 20);
    QVERIFY(!gap.rows()[2].hasGround() && !gap.rows()[2].fillVolume && !gap.rows()[2].cutVolume);
    QCOMPARE(gap.fillTotalFigure(), figure(435));
    QVERIFY(gap.hasGaps() && gap.anyGround());
    QCOMPARE(gap.gaps().size(), std::size_t(1));
    QCOMPARE(gap.gaps()[0].from, figure(20));
    QCOMPARE(gap.gaps()[0].to, figure(40));
    QCOMPARE(texts(earthworkTableReport(gap)).mid(2),
             (QStringList{"K0+040.000,,,,,,", "合计（不含无地面线区段）,,,,,435.000,0.000", "填方−挖方,,,,,435.000,",
                          QStringLiteral("无地面线、未计土方的区段：K0+020.000 至 K0+040.000，共 20.000 m,,,,,,"),
                          note + ",,,,,,"}));
    // Ground only beyond the profile: nothing to estimate.
    const EarthworkEstimate none = estimateOf(a, GroundLine({{100, 98}, {120, 99}}), 20);
    QVERIFY(!none.anyGround());
}

void TestEarthwork::humpsBetweenStations_data()
{
    QTest::addColumn<std::vector<GroundPoint>>("ground");
    QTest::addColumn<QStringList>("stations");  // 桩号,填高,挖深,填方数量,挖方数量 of each row
    QTest::addColumn<QString>("totals");         // fill, cut

    // A level line at 100, stations every 20 m, B 12, 1:1.5, 1:1.
    // A dip of the ground to 98 at K0+010: fill 2, area 2 (12 + 3) = 30,
    // (0 + 30) / 2 × 10 = 150 on either side; a table of stations alone
    // would have none.
    QTest::newRow("a dip between two stations")
        << std::vector<GroundPoint>{{0, 100}, {10, 98}, {20, 100}, {40, 100}}
        << QStringList{"K0+000.000,0.000,0.000,,", "K0+010.000,2.000,,150.000,0.000",
                       "K0+020.000,0.000,0.000,150.000,0.000", "K0+040.000,0.000,0.000,0.000,0.000"}
        << "300.000,0.000";
    // A hump to 101 at K0+030. At K0+020 the ground is 100 + 20/30: cut 2/3,
    // area 2/3 (12 + 2/3) = 76/9; at K0+030 cut 1, area 13. Cut 76/9 / 2 × 20
    // = 84.444 (from the ground line at K0+000), (76/9 + 13) / 2 × 10 =
    // 107.222, 13 / 2 × 10 = 65: 4620/18 = 256.667 in all.
    QTest::newRow("a hump between two stations")
        << std::vector<GroundPoint>{{0, 100}, {30, 101}, {40, 100}}
        << QStringList{"K0+000.000,0.000,0.000,,", "K0+020.000,,0.667,0.000,84.444",
                       "K0+030.000,,1.000,0.000,107.222", "K0+040.000,0.000,0.000,0.000,65.000"}
        << "0.000,256.667";
    // Ground points that print as a station, or as one before them, are one
    // row: K0+010.0001 stays, K0+010.0003, K0+019.9996 and K0+020.0004 print
    // as rows before them and go. 30 / 2 × 10.0001 = 150.0015 and
    // 30 / 2 × 9.9999 = 149.9985, both half-way: 150.002 and 149.999.
    QTest::newRow("ground points a fraction of a millimetre apart")
        << std::vector<GroundPoint>{{0, 100}, {10.0001, 98}, {10.0003, 98}, {19.9996, 100}, {20.0004, 100}, {40, 100}}
        << QStringList{"K0+000.000,0.000,0.000,,", "K0+010.000,2.000,,150.002,0.000",
                       "K0+020.000,0.000,0.000,149.999,0.000", "K0+040.000,0.000,0.000,0.000,0.000"}
        << "300.000,0.000";
}

void TestEarthwork::humpsBetweenStations()
{
    QFETCH(std::vector<GroundPoint>, ground);
    QFETCH(QStringList, stations);
    QFETCH(QString, totals);
    const VerticalAlignment a = buildValid({{0, 100, 0}, {40, 100, 0}});
    const EarthworkEstimate estimate = estimateOf(a, GroundLine(ground), 20);
    QStringList rows;
    for (const EarthworkRow& r : estimate.rows()) {
        QStringList cells;
        for (std::size_t column : {0, 1, 2, 5, 6})
            cells << QString::fromStdString(cellText(earthworkTableCell(r, column)));
        rows << cells.join(QLatin1Char(','));
    }
    QCOMPARE(rows, stations);
    QCOMPARE(QString::fromStdString(estimate.fillTotalFigure().text() + "," + estimate.cutTotalFigure().text()), totals);
}

// A sag curve (-1 % to +1 %, R 5000: K0+050 to K0+150) over a straight
// ground line from 99.4 at K0+000 to 99.2 at K0+200. At K0+060 the design
// line is 99.5 - 0.1 + 10² / 10000 = 99.41 over ground at 99.34 (fill 0.07),
// at K0+080 99.5 - 0.3 + 30² / 10000 = 99.29 under 99.32 (cut 0.03). From
// K0+060 the height is 0.07 - 0.007 u + u² / 10000 (slope -0.008 of the
// design line less -0.001 of the ground): zero at u = 35 - √525 =
// 12.087121525220800 (mpmath, 50 digits), not at the 14 m a straight line
// gives. Fill area 0.07 (12 + 0.105) = 0.84735, cut area 0.03 × 12.03 =
// 0.3609: fill 0.84735 / 2 × u = 5.121011212197922, cut 0.3609 / 2 × (20 - u)
// = 1.427878920773907.
void TestEarthwork::zeroPointOnACurve()
{
    const VerticalAlignment a = buildValid({{0, 100, 0}, {100, 99, 5000}, {200, 100, 0}});
    const EarthworkEstimate estimate = estimateOf(a, GroundLine({{0, 99.4}, {200, 99.2}}), 20);
    const auto at = std::find_if(estimate.rows().begin(), estimate.rows().end(),
                                 [](const EarthworkRow& r) { return r.station == Fixed3::fromThousandths(80000); });
    QVERIFY(at != estimate.rows().end());
    QCOMPARE(*at->cutDepth, Fixed3::fromThousandths(30));
    QCOMPARE((at - 1)->station, Fixed3::fromThousandths(60000));
    QCOMPARE(*(at - 1)->fillHeight, Fixed3::fromThousandths(70));
    QCOMPARE(*at->fillVolume, Fixed3::fromThousandths(5121));
    QCOMPARE(*at->cutVolume, Fixed3::fromThousandths(1428));
}

void TestEarthwork::tiesAsTheStationTable_data()
{
    QTest::addColumn<std::vector<AlignmentPoint>>("points");
    QTest::addColumn<std::vector<GroundPoint>>("ground");
    QTest::addColumn<double>("station");   // the station looked at
    QTest::addColumn<QString>("expected");  // 桩号,填高,挖深 as the table prints them, worked out by hand
    // Design 100, ground 99.9985: fill 0.0015 exactly, half-way, so 0.002;
    // the doubles give 0.0014999999999929514, which would print 0.001.
    QTest::newRow("a fill height half-way in decimals, below it in doubles")
        << std::vector<AlignmentPoint>{{0, 100, 0}, {40, 100, 0}} << std::vector<GroundPoint>{{0, 99.9985}, {40, 99.9985}}
        << 20.0 << "K0+020.000,0.002,";
    // Design 2999.9965 at 3000 less ground 3000 ... a cut: 3000 - 2999.9965 =
    // 0.0035, half-way, so 0.004; doubles 0.003499999999803549.
    QTest::newRow("a cut depth half-way in decimals, below it in doubles")
        << std::vector<AlignmentPoint>{{0, 2999.9965, 0}, {40, 2999.9965, 0}}
        << std::vector<GroundPoint>{{0, 3000}, {40, 3000}} << 20.0 << "K0+020.000,,0.004";
    // 0 % to 3 %, R 2469.3: T = 0.03 × 2469.3 / 2 = 37.0395, the curve's start
    // at K0+062.9605, half-way, so K0+062.961; its double 62.960499999999996.
    QTest::newRow("a curve's start half-way in decimals, below it in doubles")
        << std::vector<AlignmentPoint>{{0, 100, 0}, {100, 100, 2469.3}, {200, 103, 0}}
        << std::vector<GroundPoint>{{0, 99}, {200, 99}} << 62.9605 << "K0+062.961,1.000,";
}

void TestEarthwork::tiesAsTheStationTable()
{
    QFETCH(std::vector<AlignmentPoint>, points);
    QFETCH(std::vector<GroundPoint>, ground);
    QFETCH(double, station);
    QFETCH(QString, expected);
    const VerticalAlignment a = buildValid(points);
    const GroundLine line(ground);
    const std::vector<StationRow> rows = buildStationTable(a, StationTableOptions{{}, {}, 20}, &line);
    const ProfileFigures figures(a, &line);
    const EarthworkEstimate estimate(figures, rows, EarthworkTemplate{});
    // The row at the station, in the table and in the estimate.
    const auto near = [&](double chainage) { return std::fabs(chainage - station) < 1e-6; };
    const auto tableRow = std::find_if(rows.begin(), rows.end(), [&](const StationRow& r) { return near(r.chainage); });
    const auto estimateRow = std::find_if(estimate.rows().begin(), estimate.rows().end(),
                                          [&](const EarthworkRow& r) { return near(r.chainage); });
    QVERIFY(tableRow != rows.end() && estimateRow != estimate.rows().end());
    const StationFigures table = figures.station(*tableRow);
    QStringList cells;
    for (std::size_t column : {0, 1, 2})
        cells << QString::fromStdString(cellText(earthworkTableCell(*estimateRow, column)));
    QCOMPARE(cells.join(QLatin1Char(',')), expected);
    QCOMPARE(estimateRow->station, table.chainage);
    QCOMPARE(estimateRow->fillHeight, table.fillHeight);
    QCOMPARE(estimateRow->cutDepth, table.cutDepth);
}

// On random profiles over random ground lines, every station of the table
// prints in the estimate as in the station table: its station, its fill
// height and its cut depth; the ground line's points between them come in
// order, none printing as another row.
void TestEarthwork::everyStationAsTheStationTable()
{
    std::mt19937_64 random(4711);
    for (int round = 0; round < 20; ++round) {
        const VerticalAlignment a = buildValid(randomAlignmentPoints(random));
        std::uniform_real_distribution<double> step(3, 60), rise(-4, 4);
        std::vector<GroundPoint> points;
        for (double c = a.startChainage() - 30; c < a.endChainage() + 30; c += step(random))
            points.push_back({std::round(c * 1000) / 1000, std::round((a.elevationAt(c) + rise(random)) * 100) / 100});
        const GroundLine ground(points);
        const std::vector<StationRow> rows = buildStationTable(a, StationTableOptions{{}, {}, 20}, &ground);
        const ProfileFigures figures(a, &ground);
        const EarthworkEstimate estimate(figures, rows, EarthworkTemplate{});
        std::size_t k = 0;
        for (std::size_t e = 0; e < estimate.rows().size(); ++e) {
            const EarthworkRow& r = estimate.rows()[e];
            if (e > 0)
                QVERIFY(estimate.rows()[e - 1].station < r.station);
            if (r.groundPoint)
                continue;
            QVERIFY(k < rows.size());
            const StationFigures table = figures.station(rows[k++]);
            QCOMPARE(r.station, table.chainage);
            QCOMPARE(r.fillHeight, table.fillHeight);
            QCOMPARE(r.cutDepth, table.cutDepth);
        }
        QCOMPARE(k, rows.size());
    }
}

// Splices of every kind (a stretch in the middle, at the start, at the end,
// with more or fewer rows) give the rows and totals a whole new table gives,
// with the ground line's points between stations.
void TestEarthwork::spliceKeepsTheWholeTable()
{
    std::vector<GroundPoint> groundPoints;
    for (int k = 0; k <= 82; ++k)
        groundPoints.push_back({k * 37.0, 100 + 6 * std::sin(k * 0.7)});
    const GroundLine ground(groundPoints);
    const EarthworkTemplate shape{12, 1.5, 1};
    const StationTableOptions options{{}, {}, 10};

    std::vector<AlignmentPoint> points{{0, 100, 0}, {600, 106, 4000}, {1200, 98, 3000}, {1800, 104, 5000},
                                       {2400, 99, 4000}, {3000, 102, 0}};
    std::vector<StationRow> stations = buildStationTable(buildValid(points), options, &ground);
    EarthworkEstimate running(ProfileFigures(buildValid(points), &ground), stations, shape);
    QVERIFY(running.rows().size() > stations.size());  // the ground's points between stations

    struct Edit {
        std::size_t point;
        double elevation, radius;
    };
    const std::vector<Edit> edits{{2, 96.5, 3000}, {2, 97.25, 6000}, {0, 101.3, 0}, {5, 100.7, 0},
                                  {3, 104.2, 2000}, {1, 108, 9000},  {4, 97.1, 4000}, {2, 98, 3000}};
    for (const Edit& e : edits) {
        points[e.point].elevation = e.elevation;
        points[e.point].radius = e.radius;
        const VerticalAlignment after = buildValid(points);
        const std::vector<StationRow> table = buildStationTable(after, options, &ground);
        const Splice splice = difference(stations, table);
        const ProfileFigures figures(after, &ground);
        running.applyStationSplice(figures, splice.first, splice.removed, splice.inserted);
        stations = table;

        const EarthworkEstimate whole(figures, stations, shape);
        QCOMPARE(running.rows().size(), whole.rows().size());
        QVERIFY(running.rows() == whole.rows());
        QCOMPARE(running.fillTotalFigure(), whole.fillTotalFigure());
        QCOMPARE(running.cutTotalFigure(), whole.cutTotalFigure());
        QCOMPARE(running.balanceFigure(), whole.balanceFigure());
        QVERIFY2(std::fabs(running.fillTotal() - whole.fillTotal()) < 1e-6,
                 qPrintable(QString::number(running.fillTotal() - whole.fillTotal(), 'g', 17)));
    }
}

// The zero point's roots, rounded and added up exactly. References from
// mpmath at 40 digits: √1000001 - 1000 = 0.000499999875000062...,
// √2 + √3 - 3.146 = 0.000264369941972342..., √8 - √2 = √2 = 1.414213562373...
void TestEarthwork::rootsRoundExactly_data()
{
    using exact::Surd;
    QTest::addColumn<std::vector<Surd>>("terms");
    QTest::addColumn<QString>("sum");
    const mpq_class three(3146, 1000);
    QTest::newRow("just below half a thousandth") << std::vector<Surd>{Surd(-1000, 1, 1000001)} << "0.000";
    QTest::newRow("just below 1.5 thousandths") << std::vector<Surd>{Surd(mpq_class(-999999, 1000), 1, 1000001)}
                                                << "0.001";
    QTest::newRow("just above minus half a thousandth") << std::vector<Surd>{Surd(1000, -1, 1000001)} << "0.000";
    QTest::newRow("half a thousandth exactly") << std::vector<Surd>{Surd(mpq_class(1, 2000))} << "0.001";
    QTest::newRow("minus half a thousandth exactly") << std::vector<Surd>{Surd(mpq_class(-1, 2000))} << "-0.001";
    QTest::newRow("a square's root is rational") << std::vector<Surd>{Surd(0, 1, mpq_class(9, 4))} << "1.500";
    QTest::newRow("roots of two radicands") << std::vector<Surd>{Surd(0, 1, 2), Surd(0, 1, 3), Surd(-three)}
                                            << "0.000";
    QTest::newRow("roots that cancel in part") << std::vector<Surd>{Surd(0, 1, 8), Surd(0, -1, 2)} << "1.414";
}

void TestEarthwork::rootsRoundExactly()
{
    QFETCH(std::vector<exact::Surd>, terms);
    QFETCH(QString, sum);
    QCOMPARE(QString::fromStdString(exact::roundedSum(terms).text()), sum);
    if (terms.size() == 1)
        QCOMPARE(QString::fromStdString(exact::rounded(terms.front()).text()), sum);
}

QTEST_GUILESS_MAIN(TestEarthwork)
#include "tst_earthwork.moc"
