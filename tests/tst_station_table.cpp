#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "calc/ground_report.h"
#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
using OptionalDouble = std::optional<double>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(OptionalDouble)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// +5 % then -4 % through K5+030 at 427.68 m with R = 2000 m (T = 90).
Points textbookPoints()
{
    return {{4900, 427.68 - 130 * 0.05, 0}, {5030, 427.68, 2000}, {5200, 427.68 - 170 * 0.04, 0}};
}

// +-2 % grades, R = 2500 (T = 50): the two curves touch at K0+150 and their
// high and low points fall on the grade change points.
Points touchingPoints() { return {{0, 0, 0}, {100, 2, 2500}, {200, 0, 2500}, {300, 2, 0}}; }

QStringList remarked(const std::vector<StationRow>& rows)
{
    QStringList out;
    for (const StationRow& row : rows) {
        if (row.features)
            out << QString::fromStdString(formatStation(row.chainage) + " " + featureRemarks(row.features));
    }
    return out;
}

QStringList texts(const std::vector<ReportCell>& cells)
{
    QStringList out;
    for (const ReportCell& cell : cells)
        out << QString::fromStdString(cellText(cell));
    return out;
}

}  // namespace

class TestStationTable : public QObject {
    Q_OBJECT
private slots:
    void featureStations_data();
    void featureStations();
    void multiplesAreDecimals();
    void noRowsForUnusableOptions_data();
    void noRowsForUnusableOptions();
    void groundLine_data();
    void groundLine();
    void groundLineGaps_data();
    void groundLineGaps();
    void groundLineReportSaysTheGaps();
    void stationReportWithGround();
    void gradeIsTheDesignLinesSlope_data();
    void gradeIsTheDesignLinesSlope();
    void fillAndCutAreTwoColumns();
    void curveReport();
};

void TestStationTable::featureStations_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("remarks");
    const double whole = kNaN;  // the alignment's own start or end

    QTest::newRow("features on multiples are one row")
        << textbookPoints() << whole << whole << 20.0 << 17
        << QStringList{"K4+900.000 起点", "K4+940.000 竖曲线起点", "K5+030.000 变坡点",
                       "K5+040.000 最高点", "K5+120.000 竖曲线终点", "K5+200.000 终点"};
    QTest::newRow("features between multiples")
        << textbookPoints() << whole << whole << 50.0 << 11
        << QStringList{"K4+900.000 起点", "K4+940.000 竖曲线起点", "K5+030.000 变坡点",
                       "K5+040.000 最高点", "K5+120.000 竖曲线终点", "K5+200.000 终点"};
    QTest::newRow("part of the alignment")
        << textbookPoints() << 4990.0 << 5035.0 << 20.0 << 3 << QStringList{"K5+030.000 变坡点"};
    QTest::newRow("touching curves and extremes on points")
        << touchingPoints() << whole << whole << 25.0 << 13
        << QStringList{"K0+000.000 起点", "K0+050.000 竖曲线起点", "K0+100.000 变坡点、最高点",
                       "K0+150.000 竖曲线起点、竖曲线终点", "K0+200.000 变坡点、最低点",
                       "K0+250.000 竖曲线终点", "K0+300.000 终点"};
    // K0+000 and the start 0.4 mm later print alike: one row.
    QTest::newRow("a multiple printing as a feature station")
        << Points{{0.0004, 0, 0}, {100, 1, 0}} << 0.0 << whole << 20.0 << 6
        << QStringList{"K0+000.000 起点", "K0+100.000 终点"};
}

void TestStationTable::featureStations()
{
    QFETCH(Points, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, interval);
    QFETCH(int, rowCount);
    QFETCH(QStringList, remarks);
    const VerticalAlignment a = buildValid(points);
    StationTableOptions options;
    if (!std::isnan(from))
        options.from = from;
    if (!std::isnan(to))
        options.to = to;
    options.interval = interval;
    const auto rows = buildStationTable(a, options);

    QCOMPARE(int(rows.size()), rowCount);
    QCOMPARE(remarked(rows), remarks);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) {
            QVERIFY(rows[k - 1].chainage < rows[k].chainage);
            QVERIFY(talvenor::formatStation(rows[k - 1].chainage) != talvenor::formatStation(rows[k].chainage));
        }
        const CalcState s = a.evaluate(rows[k].chainage);
        QVERIFY(same(rows[k].designElevation, s.jGc) && same(rows[k].tangentElevation, s.QXD)
                && same(rows[k].ordinate, s.EE) && same(rows[k].grade, designGrade(s)));
        QVERIFY(!rows[k].ground);
    }
}

// A multiple is k times the decimal the interval stands for: its double is
// the one nearest to that decimal, not the product of doubles, and the range
// is compared in decimals too.
void TestStationTable::multiplesAreDecimals()
{
    const VerticalAlignment a = buildValid({{0, 0, 0}, {1000, 10, 0}});
    StationTableOptions options;
    options.interval = 0.1;
    options.from = -0.35;
    options.to = 0.3;
    auto rows = buildStationTable(a, options);
    // -0.3, -0.2, -0.1, 0 (the start), 0.1, 0.2 and 0.3: 3 × 0.1 is 0.3, within a range ending at 0.3.
    QCOMPARE(rows.size(), std::size_t(7));
    QVERIFY(same(rows[0].chainage, -0.3));
    QVERIFY(same(rows[3].chainage, 0.0) && rows[3].features == kFeatureStart);
    QVERIFY(same(rows[6].chainage, 0.3));  // 3 * 0.1 would be 0.30000000000000004
    options.to.reset();
    rows = buildStationTable(a, options);
    QCOMPARE(rows.size(), std::size_t(10004));  // -0.3 ... 1000.0, the end one of them
    QVERIFY(same(rows[7777].chainage, 777.4));
    QVERIFY(same(rows.back().chainage, 1000.0) && rows.back().features == kFeatureEnd);
    // Before the start the first grade extends.
    QCOMPARE(talvenor::formatFixed3(rows[0].designElevation), std::string("-0.003"));
}

void TestStationTable::noRowsForUnusableOptions_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("interval");
    QTest::newRow("from after to") << 800.0 << 200.0 << 20.0;
    QTest::newRow("zero interval") << 0.0 << 1000.0 << 0.0;
    QTest::newRow("negative interval") << 0.0 << 1000.0 << -20.0;
    QTest::newRow("interval not a number") << 0.0 << 1000.0 << kNaN;
    QTest::newRow("infinite interval") << 0.0 << 1000.0 << kInf;
    QTest::newRow("from not finite") << -kInf << 1000.0 << 20.0;
    QTest::newRow("more rows than a table holds") << 0.0 << 1e9 << 0.01;
}

void TestStationTable::noRowsForUnusableOptions()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, interval);
    const VerticalAlignment a = buildValid({{0, 0, 0}, {1000, 10, 0}});
    QVERIFY(buildStationTable(a, {from, to, interval}).empty());
}

void TestStationTable::groundLine_data()
{
    QTest::addColumn<double>("chainage");
    QTest::addColumn<OptionalDouble>("elevation");
    QTest::newRow("before the first point") << 99.0 << OptionalDouble();
    QTest::newRow("at the first point") << 100.0 << OptionalDouble(10.0);
    QTest::newRow("between points") << 150.0 << OptionalDouble(12.5);
    QTest::newRow("at an inner point") << 200.0 << OptionalDouble(15.0);
    QTest::newRow("falling part") << 250.0 << OptionalDouble(13.0);
    QTest::newRow("at the last point") << 300.0 << OptionalDouble(11.0);
    QTest::newRow("after the last point") << 300.5 << OptionalDouble();
}

void TestStationTable::groundLine()
{
    QFETCH(double, chainage);
    QFETCH(OptionalDouble, elevation);
    const GroundLine ground({{100, 10}, {200, 15}, {300, 11}});
    QCOMPARE(ground.elevationAt(chainage), elevation);
    QVERIFY(!GroundLine().elevationAt(chainage));
}

// Ground from 100 to 200 and from 300 to 400, none between (the line's
// points 1 and 2 end and begin the runs).
GroundLine gappedGround() { return GroundLine({{100, 10}, {200, 15}, {300, 11}, {400, 13}}, {1}); }

void TestStationTable::groundLineGaps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<OptionalDouble>("elevationAtFrom");
    QTest::addColumn<bool>("continuous");
    QTest::newRow("within the first run") << 120.0 << 180.0 << OptionalDouble(11.0) << true;
    QTest::newRow("the first run's end") << 200.0 << 200.0 << OptionalDouble(15.0) << true;
    QTest::newRow("inside the gap") << 250.0 << 260.0 << OptionalDouble() << false;
    QTest::newRow("across the gap") << 150.0 << 350.0 << OptionalDouble(12.5) << false;
    QTest::newRow("end to start of the gap") << 200.0 << 300.0 << OptionalDouble(15.0) << false;
    QTest::newRow("the second run, half way: 11 + 2 / 2") << 350.0 << 400.0 << OptionalDouble(12.0) << true;
    QTest::newRow("beyond the last point") << 400.0 << 401.0 << OptionalDouble(13.0) << false;
}

void TestStationTable::groundLineGaps()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(OptionalDouble, elevationAtFrom);
    QFETCH(bool, continuous);
    const GroundLine ground = gappedGround();
    QCOMPARE(ground.elevationAt(from), elevationAtFrom);
    QCOMPARE(ground.continuousBetween(from, to), continuous);
    QCOMPARE(ground.gaps(), (std::vector<std::pair<double, double>>{{200, 300}}));
    QCOMPARE(ground.runs().size(), std::size_t(2));
    // A table row in the gap has no ground, never 0.
    const VerticalAlignment a = buildValid(Points{{0, 20, 0}, {500, 20, 0}});
    const auto rows = buildStationTable(a, {from, from, 10.0}, &ground);
    QCOMPARE(rows.size(), std::size_t(1));
    const ReportTable table = stationTableReport(a, rows, &ground);
    QCOMPARE(std::holds_alternative<std::monostate>(table.rows[0][6]), !elevationAtFrom.has_value());
}

// The ground line as a table: a row a point, and a row with 地面高程 empty
// halfway along each gap; what the tables say about the gaps.
void TestStationTable::groundLineReportSaysTheGaps()
{
    const ReportTable table = groundLineReport(gappedGround());
    QCOMPARE(table.header, (std::vector<std::string>{"桩号", "地面高程"}));
    QCOMPARE(table.rows.size(), std::size_t(5));
    QCOMPARE(texts(table.rows[1]), (QStringList{"K0+200.000", "15.000"}));
    QCOMPARE(texts(table.rows[2]), (QStringList{"K0+250.000", ""}));
    QVERIFY(std::holds_alternative<std::monostate>(table.rows[2][1]));
    QCOMPARE(texts(table.rows[3]), (QStringList{"K0+300.000", "11.000"}));
    QCOMPARE(QString::fromStdString(groundGapsNote(gappedGround(), 0, 500)),
             QStringLiteral("地面线在 K0+200.000 至 K0+300.000 间中断（地面模型之外或无值），其间地面高程为空，土方不计。"));
    QVERIFY(groundGapsNote(gappedGround(), 0, 150).empty());
}

// 纵坡(%) is the slope of the design line: the tangent's grade off the
// curve, 5 % - (x - 4940) / 2000 on it, zero at the high point.
void TestStationTable::gradeIsTheDesignLinesSlope_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<QString>("grade");
    QTest::newRow("before the curve") << textbookPoints() << 4920.0 << "5.000";
    QTest::newRow("at the curve start") << textbookPoints() << 4940.0 << "5.000";
    QTest::newRow("on the curve") << textbookPoints() << 5000.0 << "2.000";
    QTest::newRow("at the grade change point") << textbookPoints() << 5030.0 << "0.500";
    QTest::newRow("at the high point") << textbookPoints() << 5040.0 << "0.000";
    QTest::newRow("past the high point") << textbookPoints() << 5100.0 << "-3.000";
    QTest::newRow("at the curve end") << textbookPoints() << 5120.0 << "-4.000";
    // Without a curve the grade arriving at the point holds there.
    QTest::newRow("at a plain grade break") << Points{{0, 0, 0}, {100, 2, 0}, {200, 1, 0}} << 100.0 << "2.000";
}

void TestStationTable::gradeIsTheDesignLinesSlope()
{
    QFETCH(Points, points);
    QFETCH(double, chainage);
    QFETCH(QString, grade);
    const VerticalAlignment a = buildValid(points);
    const auto rows = buildStationTable(a, {chainage, chainage, 10.0});
    QCOMPARE(rows.size(), std::size_t(1));
    const ReportTable table = stationTableReport(a, rows, nullptr);
    QCOMPARE(QString::fromStdString(cellText(table.rows[0][2])), grade);
    QVERIFY(std::fabs(rows[0].grade * 100 - grade.toDouble()) < 1e-9);  // the drawing's double agrees
}

void TestStationTable::stationReportWithGround()
{
    const VerticalAlignment a = buildValid(textbookPoints());
    // Ground from K5+000 to K5+100 only.
    const GroundLine ground({{5000, 420}, {5100, 430}});
    const auto rows = buildStationTable(a, {4980.0, 5040.0, 20.0}, &ground);
    QCOMPARE(rows.size(), std::size_t(5));  // 4980, 5000, 5020, 5030, 5040

    const ReportTable plain = stationTableReport(a, rows, nullptr);
    QCOMPARE(plain.header, (std::vector<std::string>{"桩号", "里程(m)", "纵坡(%)", "切线高程", "竖距",
                                                     "设计高程", "备注"}));
    const ReportTable table = stationTableReport(a, rows, &ground);
    QCOMPARE(table.header, (std::vector<std::string>{"桩号", "里程(m)", "纵坡(%)", "切线高程", "竖距",
                                                     "设计高程", "地面高程", "填高", "挖深", "备注"}));
    QCOMPARE(table.rows.size(), rows.size());
    // Outside the ground line: no ground, no fill and no cut.
    QCOMPARE(texts(table.rows[0]).mid(6), (QStringList{"", "", "", ""}));
    QVERIFY(std::holds_alternative<std::monostate>(table.rows[0][6]));
    // K5+000, 60 m into the curve: slope 5 % - 60 / 2000 = 2 %, tangent 426.180,
    // ordinate -(90 - 30)^2 / 4000 = -0.900, design 425.280 on ground 420.000.
    QCOMPARE(texts(table.rows[1]), (QStringList{"K5+000.000", "5000.000", "2.000", "426.180", "-0.900",
                                                "425.280", "420.000", "5.280", "", ""}));
    // The grade change point: slope 5 % - 90 / 2000 = 0.5 %; ground 423.000.
    QCOMPARE(texts(table.rows[3]), (QStringList{"K5+030.000", "5030.000", "0.500", "427.680", "-2.025",
                                                "425.655", "423.000", "2.655", "", "变坡点"}));
    // Figures stay figures for the exporters.
    QVERIFY(std::holds_alternative<Fixed3>(table.rows[3][2]));
    QCOMPARE(std::get<Fixed3>(table.rows[3][7]).thousandths(), 2655);
}

// Below the ground the cut is the second column; on it both are zero.
void TestStationTable::fillAndCutAreTwoColumns()
{
    // A 1 % grade from 100.000; ground 2 m above it, then level with it.
    const VerticalAlignment a = buildValid({{0, 100, 0}, {200, 102, 0}});
    const GroundLine ground({{0, 102}, {100, 101}, {200, 102}});
    const auto rows = buildStationTable(a, {0.0, 200.0, 100.0}, &ground);
    const ReportTable table = stationTableReport(a, rows, &ground);
    QCOMPARE(table.rows.size(), std::size_t(3));
    QCOMPARE(texts(table.rows[0]).mid(5, 4), (QStringList{"100.000", "102.000", "", "2.000"}));
    QCOMPARE(texts(table.rows[1]).mid(5, 4), (QStringList{"101.000", "101.000", "0.000", "0.000"}));
    QCOMPARE(texts(table.rows[2]).mid(5, 4), (QStringList{"102.000", "102.000", "0.000", "0.000"}));
}

void TestStationTable::curveReport()
{
    const ReportTable table = curveTableReport(buildValid(textbookPoints()));
    QCOMPARE(table.header, (std::vector<std::string>{"序号", "桩号", "高程", "类型", "半径R", "切线长T",
                                                     "外距E", "曲线长L", "起点桩号", "起点高程", "终点桩号",
                                                     "终点高程", "坡度(入)(%)", "坡度(出)(%)", "坡长",
                                                     "直坡段长"}));
    QCOMPARE(table.rows.size(), std::size_t(3));
    QCOMPARE(texts(table.rows[0]), (QStringList{"1", "K4+900.000", "421.180", "起点", "", "", "", "", "", "",
                                                "", "", "", "5.000", "130.000", "40.000"}));
    QCOMPARE(texts(table.rows[1]),
             (QStringList{"2", "K5+030.000", "427.680", "凸形", "2000.000", "90.000", "2.025", "180.000",
                          "K4+940.000", "423.180", "K5+120.000", "424.080", "5.000", "-4.000", "170.000",
                          "80.000"}));
    QCOMPARE(texts(table.rows[2]), (QStringList{"3", "K5+200.000", "420.880", "终点", "", "", "", "", "", "",
                                                "", "", "-4.000", "", "", ""}));
}

QTEST_APPLESS_MAIN(TestStationTable)
#include "tst_station_table.moc"
