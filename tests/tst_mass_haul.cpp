#include <QTest>

#include "calc/optimiser/earthwork_model.h"
#include "calc/optimiser/earthwork_quantity_table.h"
#include "calc/optimiser/mass_haul.h"
#include "calc/report_tables.h"

using namespace talvenor;

// A cut at the start and a fill 1.5 km on, worked by hand.
//
// Level ground at 100 m, stations every 20 m from K0+000 to K1+600, the
// default template (B = 12 m, fill 1:1.5, cut 1:1) and costs (cut 16, fill
// 8, haul 5 per m³·km beyond 1000 m, borrow 25, waste 8, 1.16 m³ of cut per
// m³ of fill). Heights: -1 m from K0+000 to K0+100, 0 to K1+480, +1 m from
// K1+500 to K1+600.
//   Cut area at -1 m: 1 × (12 + 1) = 13 m²; fill area at +1 m: 12 + 1.5 = 13.5 m².
//   Cut: five intervals of 13 × 20 = 260 m³ (1300 m³, haul block K0+000 to
//   K0+100, middle 50 m) and K0+100 to K0+120 with (13 + 0) / 2 × 20 = 130 m³
//   (block K0+100 to K0+200, middle 150 m): 1430 m³.
//   Fill: K1+480 to K1+500 (0 + 13.5) / 2 × 20 = 135 m³ (block middle 1450 m)
//   and five intervals of 13.5 × 20 = 270 m³ (1350 m³, block middle 1550 m):
//   1485 m³, which needs 1485 × 1.16 = 1722.6 m³ of cut.
//   All the cut is used (its haul costs at most 0.5 km × 5 = 2.5 per m³,
//   borrow 25 / 1.16 per m³ of cut it replaces): 1430 / 1.16 =
//   1232.758620690 m³ of fill, and 1485 - 1232.758620690 = 252.241379310 m³
//   borrowed, at the far block (nearer fill first saves haul): the block at
//   1450 m takes 135 × 1.16 = 156.6 m³ of cut, the one at 1550 m the other
//   1273.4 m³.
//   Overhaul, (distance - 1000 m) × volume: every cut block lies before every
//   fill block, so it is Σ fill side - Σ cut side - 1000 × 1430:
//   156.6 × 1450 + 1273.4 × 1550 - (1300 × 50 + 130 × 150) - 1430000
//   = 227070 + 1973770 - 84500 - 1430000 = 686340 m·m³ = 686.34 m³·km.
//   Cost: 16 × 1430 + 8 × 1485 + 5 × 686.34 + 25 × 252.241379310
//   = 22880 + 11880 + 3431.7 + 6306.034482759 = 44497.734482759.
//   The mass curve (cut - 1.16 × fill from the start): 1300 at K0+100, 1430
//   at K0+120 to K1+480, 1430 - 156.6 = 1273.4 at K1+500, and
//   1273.4 - 5 × 313.2 = -292.6 at K1+600.
//   The haul (area under the cut carried): 0 to 1300 over 100 m (65000), 1300
//   to 1430 over 20 m (27300), 1430 for 1360 m (1944800), 1430 to 1273.4 over
//   20 m (27034), 1273.4 to 0 over 100 m (63670): 2127804 m·m³, 2127.804 m³·km.
class TestMassHaul : public QObject {
    Q_OBJECT

private slots:
    void handWorkedExample();
};

void TestMassHaul::handWorkedExample()
{
    ModelStations stations;
    std::vector<double> heights;
    for (int i = 0; i <= 80; ++i) {
        const double x = 20.0 * i;
        stations.chainage.push_back(x);
        stations.ground.push_back(100);
        heights.push_back(x <= 100 ? -1 : x >= 1500 ? 1 : 0);
    }
    const LevelGroundAreas areas{EarthworkTemplate{}};
    const EarthworkCosts costs;
    const EarthworkModel model(stations, areas, costs);
    const std::optional<EarthworkQuantities> q = model.quantities(heights);
    QVERIFY(q);
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
    QVERIFY(near(q->cutTotal, 1430));
    QVERIFY(near(q->fillTotal, 1485));
    QVERIFY(near(q->borrowTotal, 252.241379310));
    QVERIFY(near(q->wasteTotal, 0));
    QVERIFY(near(q->usedTotal, 1232.758620690));
    QVERIFY2(near(q->overhaul, 686.34), std::to_string(q->overhaul).c_str());
    QVERIFY2(near(q->cost(), 44497.734482759), std::to_string(q->cost()).c_str());
    // The near fill block is all made of cut; the far one shares the borrow
    // by its intervals' fill: 252.241379310 / 5 each.
    QVERIFY(near(q->borrow[74], 0));
    QVERIFY(near(q->borrow[75], 252.241379310 / 5));

    const MassHaulDiagram d = massHaulDiagram(stations, *q, costs);
    QVERIFY(near(d.ordinate[5], 1300));
    QVERIFY(near(d.ordinate[6], 1430));
    QVERIFY(near(d.ordinate[74], 1430));
    QVERIFY(near(d.ordinate[75], 1273.4));
    QVERIFY(near(d.ordinate[80], -292.6));
    QVERIFY(near(d.carried[80], 0));
    QCOMPARE(d.balanceLines.size(), std::size_t(1));
    QCOMPARE(d.balanceLines[0].from, 0.0);
    QCOMPARE(d.balanceLines[0].to, 1600.0);
    QVERIFY(near(d.balanceLines[0].volume, 1430));
    QVERIFY2(near(d.haul, 2127.804), std::to_string(d.haul).c_str());
    QVERIFY(near(d.balanceLines[0].haul, 2127.804));
    QVERIFY(near(d.overhaul, 686.34));

    // The 土石方数量 table: an interval, the totals, and the note on units.
    const ReportTable t = earthworkQuantityTable(stations, *q, costs);
    QCOMPARE(t.header.front(), std::string("起讫桩号"));
    QCOMPARE(t.rows.size(), std::size_t(80 + 2));
    QCOMPARE(cellText(t.rows[0][0]), std::string("K0+000.000～K0+020.000"));
    QCOMPARE(cellText(t.rows[0][2]), std::string("260.000"));
    QCOMPARE(cellText(t.rows[80][0]), std::string("合计"));
    QCOMPARE(cellText(t.rows[80][2]), std::string("1430.000"));
    QCOMPARE(cellText(t.rows[80][3]), std::string("1485.000"));
    QCOMPARE(cellText(t.rows[80][6]), std::string("252.241"));
    QVERIFY(cellText(t.rows[81][0]).find("天然方") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestMassHaul)
#include "tst_mass_haul.moc"
