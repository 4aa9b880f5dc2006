#include <QtTest>

#include "calc/station_rows_update.h"
#include "calc/station_table.h"
#include "calc/station_table_refresh.h"
#include "support/alignments.h"

using talvenor::AlignmentPoint;
using talvenor::GroundLine;
using talvenor::StationRow;
using talvenor::StationTableOptions;
using talvenor::StationTableRefresh;
using talvenor::StationTableUpdate;
using talvenor::VerticalAlignment;
using Kind = StationTableUpdate::Kind;
using Points = std::vector<AlignmentPoint>;

Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(talvenor::AlignmentPoint)
Q_DECLARE_METATYPE(Kind)

namespace {

// +5 % then -4 % through K5+030 with R = 2000 m (T = 90): at a 20 m interval
// 16 multiples from K4+900 to K5+200, and the grade change point between two
// of them; its curve ends and high point (K5+040) fall on multiples.
Points textbookPoints() { return {{4900, 421.18, 0}, {5030, 427.68, 2000}, {5200, 420.88, 0}}; }

// Nine points 400 m apart, grades of about 2 %, R 4000 m (T about 80 m).
Points ninePoints()
{
    Points points;
    for (int k = 0; k < 9; ++k)
        points.push_back({k * 400.0, k % 2 ? 40.0 : 32.0, k == 0 || k == 8 ? 0.0 : 4000.0});
    return points;
}

StationTableOptions every(double interval, std::optional<double> from = {}, std::optional<double> to = {})
{
    StationTableOptions options;
    options.interval = interval;
    options.from = from;
    options.to = to;
    return options;
}

void apply(std::vector<StationRow>& rows, const talvenor::StationRowsSplice& splice)
{
    rows.erase(rows.begin() + splice.first, rows.begin() + splice.first + splice.removeCount);
    rows.insert(rows.begin() + splice.first, splice.rows.begin(), splice.rows.end());
}

void compareRows(const std::vector<StationRow>& rows, const std::vector<StationRow>& whole)
{
    QCOMPARE(rows.size(), whole.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QCOMPARE(rows[k].chainage, whole[k].chainage);
        QCOMPARE(rows[k].features, whole[k].features);
        QVERIFY(rows[k].designElevation == whole[k].designElevation);  // bit for bit
        QVERIFY(rows[k].grade == whole[k].grade);
        QCOMPARE(rows[k].ground, whole[k].ground);
    }
}

}  // namespace

// How the station table follows the profile shown: rebuilt, spliced after an
// edit of one point, or left as it was for options that give no table.
class TestStationTableRefresh : public QObject {
    Q_OBJECT
private slots:
    void noProfileClearsTheTable();
    void rebuildCountsTheRows();
    void refusedOptionsLeaveTheTable_data();
    void refusedOptionsLeaveTheTable();
    void rowLimitCountsEveryRow_data();
    void rowLimitCountsEveryRow();
    void oneEditedPointIsSpliced();
    void anythingElseRebuilds_data();
    void anythingElseRebuilds();
    void stationRowsAfterAnEditMatchTheWholeTable_data();
    void stationRowsAfterAnEditMatchTheWholeTable();
};

void TestStationTableRefresh::noProfileClearsTheTable()
{
    StationTableRefresh refresh;
    const VerticalAlignment alignment = buildValid(textbookPoints());
    const auto shown = refresh.update({}, false, &alignment, nullptr, every(20), nullptr).rows;
    const StationTableUpdate update = refresh.update(shown, false, nullptr, &alignment, every(20), nullptr);
    QCOMPARE(update.kind, Kind::Clear);
    QVERIFY(update.rows.empty());
    QVERIFY(update.status.empty());
}

void TestStationTableRefresh::rebuildCountsTheRows()
{
    StationTableRefresh refresh;
    const VerticalAlignment alignment = buildValid(textbookPoints());
    const StationTableUpdate update = refresh.update({}, false, &alignment, nullptr, every(20), nullptr);
    QCOMPARE(update.kind, Kind::Rebuild);
    QCOMPARE(update.rows.size(), 17u);
    QCOMPARE(QString::fromStdString(update.status), "共 17 行");
    QCOMPARE(update.rows[7].chainage, 5030.0);  // the grade change point, between K5+020 and K5+040
}

void TestStationTableRefresh::refusedOptionsLeaveTheTable_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("status");
    QTest::newRow("range backwards") << textbookPoints() << 20.0 << 5100.0 << 5000.0 << "起始桩号大于终止桩号";
    // 3900 to 5200 at 1 mm: 1,300,001 multiples.
    QTest::newRow("beyond the row limit") << textbookPoints() << 0.001 << 3900.0 << 5200.0
                                          << "桩距过小：表格将超过 1000000 行的上限";
    QTest::newRow("an interval below a millimetre")
        << textbookPoints() << 0.0001 << 4900.0 << 5200.0
        << "桩距 0.0001 m 不可用：应为 0.001 至 10000000 之间的米数，小数不超过 6 位（桩距小于 0.001 m 时相邻的桩无法区分）";
    QTest::newRow("a range with no station") << textbookPoints() << 20.0 << 4901.0 << 4902.0
                                             << "桩号范围 K4+901.000 至 K4+902.000 内没有桩：其中既没有桩距 20 m "
                                                "的整倍数，也没有特征桩";
    QTest::newRow("a range beyond the end") << textbookPoints() << 20.0 << 6000.0 << 6100.0
                                            << "桩号范围 K6+000.000 至 K6+100.000 在纵断面（K4+900.000 至 K5+200.000）之外";
}

void TestStationTableRefresh::refusedOptionsLeaveTheTable()
{
    QFETCH(Points, points);
    QFETCH(double, interval);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QString, status);
    StationTableRefresh refresh;
    const VerticalAlignment alignment = buildValid(points);
    const auto shown = refresh.update({}, false, &alignment, nullptr, every(20), nullptr).rows;
    const StationTableUpdate update = refresh.update(shown, false, &alignment, nullptr, every(interval, from, to), nullptr);
    QCOMPARE(update.kind, Kind::Refuse);
    QCOMPARE(QString::fromStdString(update.status), status);
    QVERIFY(update.rows.empty());
}

// 1 m over K0+000 to K999+999 is 1,000,000 multiples. A grade change point
// between two of them is one row more: the limit counts it too.
void TestStationTableRefresh::rowLimitCountsEveryRow_data()
{
    QTest::addColumn<double>("middle");
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<bool>("refused");
    QTest::newRow("point on a multiple: at the limit") << 500000.0 << qulonglong(1'000'000) << false;
    QTest::newRow("point between multiples: one over") << 500000.5 << qulonglong(1'000'001) << true;
}

void TestStationTableRefresh::rowLimitCountsEveryRow()
{
    QFETCH(double, middle);
    QFETCH(qulonglong, rows);
    QFETCH(bool, refused);
    QCOMPARE(talvenor::kMaxStationTableRows, std::size_t(1'000'000));
    const VerticalAlignment alignment = buildValid({{0, 100, 0}, {middle, 110, 0}, {999999, 100, 0}});
    QCOMPARE(qulonglong(talvenor::stationTableRowCount(alignment, every(1))), rows);
    if (!refused)
        return;
    QVERIFY(talvenor::buildStationTable(alignment, every(1)).empty());
    StationTableRefresh refresh;
    const StationTableUpdate update = refresh.update({}, false, &alignment, nullptr, every(1), nullptr);
    QCOMPARE(update.kind, Kind::Refuse);
    QVERIFY(update.status.find("1000000") != std::string::npos);
}

void TestStationTableRefresh::oneEditedPointIsSpliced()
{
    Points points = ninePoints();
    const VerticalAlignment before = buildValid(points);
    points[4] = {1600, 41, 4000};
    const VerticalAlignment after = buildValid(points);
    const GroundLine ground({{-10, 30}, {1000, 45}, {3300, 35}});
    StationTableRefresh refresh;
    auto rows = refresh.update({}, false, &before, nullptr, every(20), &ground).rows;
    const StationTableUpdate update = refresh.update(rows, true, &after, &before, every(20), &ground);
    QCOMPARE(update.kind, Kind::Splice);
    QVERIFY(update.splice.removeCount < static_cast<int>(rows.size()) / 2);
    apply(rows, update.splice);
    const auto rebuilt = talvenor::buildStationTable(after, every(20), &ground);
    compareRows(rows, rebuilt);
    QCOMPARE(QString::fromStdString(update.status), QStringLiteral("共 %1 行").arg(rebuilt.size()));

    // A curve taken away takes its BVC and EVC rows with it: the count follows.
    points[4].radius = 0;
    const VerticalAlignment withoutCurve = buildValid(points);
    const StationTableUpdate fewer = refresh.update(rows, true, &withoutCurve, &after, every(20), &ground);
    QCOMPARE(fewer.kind, Kind::Splice);
    apply(rows, fewer.splice);
    QCOMPARE(rows.size(), rebuilt.size() - 2);
    QCOMPARE(QString::fromStdString(fewer.status), QStringLiteral("共 %1 行").arg(rebuilt.size() - 2));
}

void TestStationTableRefresh::anythingElseRebuilds_data()
{
    QTest::addColumn<bool>("givenBefore");
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("withGround");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("same table: splice") << true << 20.0 << true << Kind::Splice;
    QTest::newRow("no alignment before") << false << 20.0 << true << Kind::Rebuild;
    QTest::newRow("another interval") << true << 25.0 << true << Kind::Rebuild;
    QTest::newRow("ground line taken away") << true << 20.0 << false << Kind::Rebuild;
}

void TestStationTableRefresh::anythingElseRebuilds()
{
    QFETCH(bool, givenBefore);
    QFETCH(double, interval);
    QFETCH(bool, withGround);
    QFETCH(Kind, kind);
    Points points = ninePoints();
    const VerticalAlignment before = buildValid(points);
    points[5] = {2000, 38, 9000};
    const VerticalAlignment after = buildValid(points);
    const GroundLine ground({{-10, 30}, {1000, 45}, {3300, 35}});
    StationTableRefresh refresh;
    const auto rows = refresh.update({}, false, &before, nullptr, every(20), &ground).rows;
    const StationTableUpdate update = refresh.update(rows, true, &after, givenBefore ? &before : nullptr,
                                                     every(interval), withGround ? &ground : nullptr);
    QCOMPARE(update.kind, kind);
    if (kind == Kind::Rebuild)
        compareRows(update.rows, talvenor::buildStationTable(after, every(interval), withGround ? &ground : nullptr));
}

void TestStationTableRefresh::stationRowsAfterAnEditMatchTheWholeTable_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<AlignmentPoint>("edited");
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("partial");
    // Points 400 m apart, grades of about 2 %, R 4000 m: T about 80 m.
    QTest::newRow("elevation") << 4 << AlignmentPoint{1600, 41, 4000} << 20.0 << true;
    QTest::newRow("chainage moved, high point moves") << 4 << AlignmentPoint{1650, 48, 4000} << 20.0 << true;
    QTest::newRow("curve taken away") << 3 << AlignmentPoint{1200, 32, 0} << 1.0 << true;
    QTest::newRow("odd interval") << 5 << AlignmentPoint{2000, 38, 9000} << 7.3 << true;
    QTest::newRow("next to the start: whole table") << 1 << AlignmentPoint{400, 45, 4000} << 20.0 << false;
}

void TestStationTableRefresh::stationRowsAfterAnEditMatchTheWholeTable()
{
    QFETCH(int, point);
    QFETCH(AlignmentPoint, edited);
    QFETCH(double, interval);
    QFETCH(bool, partial);
    Points points = ninePoints();
    const VerticalAlignment before = buildValid(points);
    points[point] = edited;
    const VerticalAlignment after = buildValid(points);
    const talvenor::GroundLine ground({{-10, 30}, {1000, 45}, {3300, 35}});
    talvenor::StationTableOptions options;
    options.interval = interval;

    auto rows = talvenor::buildStationTable(before, options, &ground);
    const auto whole = talvenor::buildStationTable(after, options, &ground);
    const auto splice = talvenor::stationRowsAfterEdit(rows, before, after, options, &ground);
    QCOMPARE(splice.has_value(), partial);
    if (!splice)
        return;
    QVERIFY(splice->removeCount < static_cast<int>(rows.size()) / 2);  // only a stretch is computed
    apply(rows, *splice);
    compareRows(rows, whole);
}

QTEST_APPLESS_MAIN(TestStationTableRefresh)
#include "tst_station_table_refresh.moc"
