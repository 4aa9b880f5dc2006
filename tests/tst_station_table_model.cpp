#include <QtTest>

#include <memory>

#include "calc/job_solution.h"
#include "ui/profile/station_table_model.h"

// The station table as the 逐桩高程表 tab shows it.
class TestStationTableModel : public QObject {
    Q_OBJECT
private slots:
    void stationRowsFormattedOnDemand();
};

namespace {

talvenor::Job sag(double pointElevation, std::vector<talvenor::GroundPoint> ground = {})
{
    talvenor::Job job;
    job.points = std::vector<talvenor::AlignmentPoint>{{1000, 100, 0}, {1100, pointElevation, 5000}, {1200, 100, 0}};
    job.ground = talvenor::GroundLine(std::move(ground));
    job.settings.stationInterval = 40;
    job.settings.stationTable.from = 1040;
    job.settings.stationTable.to = 1080;
    return job;
}

}  // namespace

void TestStationTableModel::stationRowsFormattedOnDemand()
{
    // -1 % then +1 % through K1+100 at 99 m, R = 5000 m: a sag from K1+050 to K1+150.
    auto solution = talvenor::buildSolution(sag(99));
    QCOMPARE(solution->stationRows.size(), std::size_t(3));  // K1+040, the curve start, K1+080
    talvenor::StationTableModel stations;
    stations.showSolution(solution);
    QCOMPARE(stations.columnCount(), 7);
    QCOMPARE(stations.headerData(0, Qt::Horizontal).toString(), "桩号");
    // At K1+080, 30 m into the curve: slope -1 % + 30 / 5000 = -0.4 %, tangent
    // 100 - 0.8, ordinate (50 - 20)^2 / 10000.
    const QStringList expected{"K1+080.000", "1080.000", "-0.400", "99.200", "0.090", "99.290", ""};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(stations.index(2, c).data().toString(), expected[c]);
    QCOMPARE(stations.index(1, 6).data().toString(), "竖曲线起点");

    // Ground from 98 m at K1+000 to 100 m at K1+200.
    talvenor::Job withGround = sag(99, {{1000, 98}, {1200, 100}});
    solution = talvenor::buildSolution(withGround, solution.get(), {false, true, false, false, false});
    stations.showSolution(solution);
    QCOMPARE(stations.columnCount(), 10);
    QCOMPARE(stations.index(2, 6).data().toString(), "98.800");
    QCOMPARE(stations.index(2, 7).data().toString(), "0.490");  // fill: design above ground
    QCOMPARE(stations.index(2, 8).data().toString(), "");       // no cut
    QCOMPARE(stations.index(1, 9).data().toString(), "竖曲线起点");
    QCOMPARE(stations.table().rows.size(), std::size_t(3));

    // The point raised to 99.5 m: ±0.5 %, T = 25 m, the sag from K1+075. At
    // K1+080: slope -0.5 % + 5 / 5000 = -0.4 %, tangent 100 - 0.4, ordinate
    // 5^2 / 10000 = 0.0025, design 99.6025, fill 0.8025 (half-way: away from
    // zero). The rows read before show the new figures after it.
    QCOMPARE(stations.index(2, 5).data().toString(), "99.290");
    talvenor::Job raised = sag(99.5, {{1000, 98}, {1200, 100}});
    raised.ground = withGround.ground;
    QSignalSpy reset(&stations, &QAbstractItemModel::modelReset);
    stations.showSolution(talvenor::buildSolution(raised, solution.get(), talvenor::JobChange::ofPoints()));
    const QStringList after{"K1+080.000", "1080.000", "-0.400", "99.600", "0.003", "99.603", "98.800", "0.803", ""};
    for (int c = 0; c < int(after.size()); ++c)
        QCOMPARE(stations.index(2, c).data().toString(), after[c]);
    QCOMPARE(stations.index(1, 0).data().toString(), "K1+075.000");
    talvenor::Job none;
    stations.showSolution(talvenor::buildSolution(none));
    QCOMPARE(stations.rowCount(), 0);
}

QTEST_MAIN(TestStationTableModel)
#include "tst_station_table_model.moc"
