#include <QtTest>

#include "calc/station_table.h"
#include "ui/profile/station_table_model.h"

// The station table as the 逐桩高程表 tab shows it.
class TestStationTableModel : public QObject {
    Q_OBJECT
private slots:
    void stationRowsFormattedOnDemand();
};

void TestStationTableModel::stationRowsFormattedOnDemand()
{
    talvenor::StationTableModel stations;
    talvenor::StationRow row;
    row.chainage = 1020;
    row.grade = -0.01;
    row.tangentElevation = 99.8;
    row.ordinate = -0.845;
    row.designElevation = 98.955;
    row.features = talvenor::kFeatureCurveStart;
    stations.setRows({row}, false);
    QCOMPARE(stations.columnCount(), 7);
    QCOMPARE(stations.headerData(0, Qt::Horizontal).toString(), "桩号");
    const QStringList expected{"K1+020.000", "1020.000", "-1.000", "99.800", "-0.845", "98.955", "竖曲线起点"};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(stations.index(0, c).data().toString(), expected[c]);

    row.ground = 97.5;
    stations.setRows({row}, true);
    QCOMPARE(stations.columnCount(), 9);
    QCOMPARE(stations.index(0, 6).data().toString(), "97.500");
    QCOMPARE(stations.index(0, 7).data().toString(), "1.455");  // fill: design above ground
    QCOMPARE(stations.index(0, 8).data().toString(), "竖曲线起点");
}

QTEST_MAIN(TestStationTableModel)
#include "tst_station_table_model.moc"
