#include <QtTest>

#include <cmath>

#include "calc/earthwork.h"
#include "calc/earthwork_report.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

namespace {

StationRow station(double chainage, double design, std::optional<double> ground)
{
    StationRow row;
    row.chainage = chainage;
    row.designElevation = design;
    row.ground = ground;
    return row;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// The station rows that differ between two tables, as the one stretch a
// splice replaces: the rows before the first difference and after the last
// stay.
struct Splice {
    std::size_t first = 0, removed = 0;
    std::vector<StationRow> inserted;
};
bool sameRow(const StationRow& a, const StationRow& b)
{
    return a.chainage == b.chainage && a.designElevation == b.designElevation && a.ground == b.ground;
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

}  // namespace

class TestEarthwork : public QObject {
    Q_OBJECT
private slots:
    void pairOfStations_data();
    void pairOfStations();
    void tableFromFillToCut();
    void spliceKeepsTheWholeTable();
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
}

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
    // Around an elevation of 100, as in a real table.
    const EarthworkEstimate estimate({station(500, 100, 100 - h1), station(500 + length, 100, 100 - h2)}, shape);
    QCOMPARE(estimate.rows().size(), std::size_t(2));
    const EarthworkRow& first = estimate.rows()[0];
    const EarthworkRow& second = estimate.rows()[1];
    QVERIFY(!first.fillVolume && !first.cutVolume);
    QVERIFY2(near(*second.fillVolume, fillVolume), qPrintable(QString::number(*second.fillVolume, 'g', 17)));
    QVERIFY2(near(*second.cutVolume, cutVolume), qPrintable(QString::number(*second.cutVolume, 'g', 17)));
    QVERIFY(near(estimate.fillTotal(), fillVolume));
    QVERIFY(near(estimate.cutTotal(), cutVolume));
    QVERIFY(near(estimate.balance(), fillVolume - cutVolume));
}

// A level design line at 100 over ground at 98, 99 and 101: fill 2, fill 1,
// cut 1 at K0+000, K0+020, K0+040 (B 12, 1:1.5, 1:1): areas 30, 13.5 and 13;
// 435 of fill to K0+020, then the zero point at K0+030: 67.5 of fill and 65
// of cut. Totals 502.5 and 65, balance 437.5.
void TestEarthwork::tableFromFillToCut()
{
    const VerticalAlignment a = buildValid({{0, 100, 0}, {40, 100, 0}});
    const GroundLine ground({{0, 98}, {20, 99}, {40, 101}});
    const std::vector<StationRow> stations = buildStationTable(a, StationTableOptions{{}, {}, 20}, &ground);
    const EarthworkEstimate estimate(stations, EarthworkTemplate{});
    QCOMPARE(estimate.rows().size(), std::size_t(3));
    QVERIFY(near(estimate.fillTotal(), 502.5));
    QVERIFY(near(estimate.cutTotal(), 65));
    QVERIFY(near(estimate.balance(), 437.5));

    const ReportTable table = earthworkTableReport(estimate);
    QCOMPARE(table.header, (std::vector<std::string>{"桩号", "填高", "挖深", "填方面积", "挖方面积", "填方数量", "挖方数量"}));
    QStringList rows;
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const ReportCell& cell : row)
            cells << QString::fromStdString(cellText(cell));
        rows << cells.join(QLatin1Char(','));
    }
    QCOMPARE(rows, (QStringList{
                       "K0+000.000,2.000,,30.000,,,",
                       "K0+020.000,1.000,,13.500,,435.000,0.000",
                       "K0+040.000,,1.000,,13.000,67.500,65.000",
                       "合计,,,,,502.500,65.000",
                       "填方−挖方,,,,,437.500,",
                       QStringLiteral("注：") + QString::fromUtf8(kEarthworkEstimateNote.data(),
                                                                  qsizetype(kEarthworkEstimateNote.size())) + ",,,,,,",
                   }));

    // Without ground a station has no heights and no volumes either side.
    const GroundLine partial({{0, 98}, {20, 99}});
    const EarthworkEstimate gap(buildStationTable(a, StationTableOptions{{}, {}, 20}, &partial), EarthworkTemplate{});
    QVERIFY(!gap.rows()[2].height && !gap.rows()[2].fillVolume && !gap.rows()[2].cutVolume);
    QVERIFY(near(gap.fillTotal(), 435));
}

// Splices of every kind (a stretch in the middle, at the start, at the end,
// with more or fewer rows) give the rows and totals a whole new table gives.
void TestEarthwork::spliceKeepsTheWholeTable()
{
    std::vector<GroundPoint> groundPoints;
    for (int k = 0; k <= 60; ++k)
        groundPoints.push_back({k * 50.0, 100 + 6 * std::sin(k * 0.7)});
    const GroundLine ground(groundPoints);
    const EarthworkTemplate shape{12, 1.5, 1};
    const StationTableOptions options{{}, {}, 10};

    std::vector<AlignmentPoint> points{{0, 100, 0}, {600, 106, 4000}, {1200, 98, 3000}, {1800, 104, 5000},
                                       {2400, 99, 4000}, {3000, 102, 0}};
    std::vector<StationRow> stations = buildStationTable(buildValid(points), options, &ground);
    EarthworkEstimate running(stations, shape);

    struct Edit {
        std::size_t point;
        double elevation, radius;
    };
    const std::vector<Edit> edits{{2, 96.5, 3000}, {2, 97.25, 6000}, {0, 101.3, 0}, {5, 100.7, 0},
                                  {3, 104.2, 2000}, {1, 108, 9000},  {4, 97.1, 4000}, {2, 98, 3000}};
    for (const Edit& e : edits) {
        points[e.point].elevation = e.elevation;
        points[e.point].radius = e.radius;
        const std::vector<StationRow> after = buildStationTable(buildValid(points), options, &ground);
        const Splice splice = difference(stations, after);
        running.applyStationSplice(splice.first, splice.removed, splice.inserted);
        stations = after;

        const EarthworkEstimate whole(stations, shape);
        QCOMPARE(running.rows().size(), whole.rows().size());
        QVERIFY(running.rows() == whole.rows());
        QVERIFY2(near(running.fillTotal(), whole.fillTotal()),
                 qPrintable(QString::number(running.fillTotal() - whole.fillTotal(), 'g', 17)));
        QVERIFY(near(running.cutTotal(), whole.cutTotal()));
    }
}

QTEST_GUILESS_MAIN(TestEarthwork)
#include "tst_earthwork.moc"
