#include <QtTest>

#include <cmath>
#include <random>

#include "calc/chain_breaks.h"

using namespace talvenor;

namespace {

// A short chain, then a long one, worked by hand:
//   break 1: K3+456.780 = K3+500.000, 短链 43.220 m, at 3456.780 along the
//            line; after it a label is the distance + 43.220.
//   break 2: K5+200.000 = K5+150.000, 长链 50.000 m, at 5200 - 43.220 =
//            5156.780; after it a label is the distance - 6.780, and the
//            labels K5+150 to K5+200 occur twice (before and after it).
Stationing twoBreaks()
{
    auto built = Stationing::build({{3456.78, 3500, "改线"}, {5200, 5150, ""}});
    return std::get<Stationing>(built);
}

}  // namespace

class TestChainBreaks : public QObject {
    Q_OBJECT
private slots:
    void breakFigures()
    {
        const Stationing s = twoBreaks();
        QCOMPARE(s.breakPosition(0), Fixed3::fromThousandths(3456780));
        QCOMPARE(s.breakPosition(1), Fixed3::fromThousandths(5156780));
        QCOMPARE(s.breakChainage(1), 5156.78);
        QCOMPARE(QString::fromStdString(s.breakText(0)), QStringLiteral("K3+456.780=K3+500.000"));
        QCOMPARE(QString::fromStdString(s.breakRemark(0)), QStringLiteral("短链 43.220 m"));
        QCOMPARE(QString::fromStdString(s.breakRemark(1)), QStringLiteral("长链 50.000 m"));
    }

    // Every 100 m from K3+300: 3300 and 3400 before the 短链; from its ahead
    // station K3+500 (at 3456.78) the labels 3500 to 5200 lie 43.22 m back
    // along the line, K5+200 at the 长链 (5156.78); after it K5+150 is the
    // break again (once) and K5+200 comes at 5156.78 + 50 = 5206.78.
    void roundStationsRestartAtEachBreak()
    {
        const Stationing s = twoBreaks();
        std::vector<double> expected{3300, 3400};
        for (int label = 3500; label <= 5200; label += 100)
            expected.push_back(label - 43.22);
        expected.push_back(5206.78);
        const std::vector<double> found = s.roundStations(3300, 5300, 100);
        QCOMPARE(found.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            QVERIFY2(std::fabs(found[k] - expected[k]) < 1e-9, qPrintable(QString::number(found[k], 'f', 6)));
        // Without breaks, the multiples themselves; none beyond the bound.
        QCOMPARE(Stationing().roundStations(0, 50, 20), (std::vector<double>{0, 20, 40}));
        QVERIFY(Stationing().roundStations(0, 1e6, 1, 1000).empty());
    }

    void labels_data()
    {
        QTest::addColumn<double>("continuous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chainBreak");
        QTest::newRow("before any break") << 1000.0 << "K1+000.000" << -1;
        QTest::newRow("at the short chain") << 3456.78 << "K3+456.780" << 0;
        QTest::newRow("after the short chain") << 3460.0 << "K3+503.220" << -1;
        QTest::newRow("before the repeated stretch") << 5100.0 << "K5+143.220" << -1;
        QTest::newRow("repeated, first time") << 5140.0 << "K5+183.220(1)" << -1;
        QTest::newRow("at the long chain") << 5156.78 << "K5+200.000(1)" << 1;
        QTest::newRow("repeated, second time") << 5160.0 << "K5+153.220(2)" << -1;
        QTest::newRow("the back station again") << 5206.78 << "K5+200.000(2)" << -1;
        QTest::newRow("past the repeated stretch") << 5206.781 << "K5+200.001" << -1;
        // Rounded as figures are: 3456.7804 prints as the break, 3456.7806
        // is already past it.
        QTest::newRow("rounds onto the break") << 3456.7804 << "K3+456.780" << 0;
        QTest::newRow("rounds past the break") << 3456.7806 << "K3+500.001" << -1;
    }
    void labels()
    {
        QFETCH(double, continuous);
        QFETCH(QString, text);
        QFETCH(int, chainBreak);
        const Stationing s = twoBreaks();
        QCOMPARE(QString::fromStdString(s.text(continuous)), text);
        QCOMPARE(s.label(continuous).chainBreak, chainBreak);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("continuous");  // NaN: refused
        QTest::addColumn<QString>("problemHas");
        const double refused = std::nan("");
        QTest::newRow("plain") << "K1+000" << 1000.0 << "";
        QTest::newRow("the short chain's back face") << "K3+456.78" << 3456.78 << "";
        QTest::newRow("its ahead face: the same place") << "K3+500" << 3456.78 << "";
        QTest::newRow("after the short chain") << "K4+000" << 3956.78 << "";
        QTest::newRow("inside the short chain's gap") << "K3+470" << refused << "短链";
        QTest::newRow("repeated, unmarked") << "K5+170" << refused << "K5+170.000(2)";
        QTest::newRow("repeated, first") << "K5+170(1)" << 5126.78 << "";
        QTest::newRow("repeated, second") << "K5+170(2)" << 5176.78 << "";
        QTest::newRow("full-width mark") << "K5+170（２）" << 5176.78 << "";
        QTest::newRow("no third time") << "K5+170(3)" << refused << "只出现 2 次";
        QTest::newRow("the long chain's ahead face, second") << "K5+150(2)" << 5156.78 << "";
        QTest::newRow("the long chain's ahead face, first") << "K5+150(1)" << 5106.78 << "";
        QTest::newRow("more decimals than the table") << "K5+300.0005" << 5306.7805 << "";
        QTest::newRow("in metres") << "5300" << 5306.78 << "";
        QTest::newRow("a bad mark") << "K5+300(x)" << refused << "无法识别";
        QTest::newRow("a mark on a station once") << "K1+000(2)" << refused << "只出现一次";
    }
    void reading()
    {
        QFETCH(QString, typed);
        QFETCH(double, continuous);
        QFETCH(QString, problemHas);
        const Stationing::Reading reading = twoBreaks().read(typed.toStdString());
        if (std::isnan(continuous)) {
            QVERIFY(!reading.continuous);
            QVERIFY2(QString::fromStdString(reading.problem).contains(problemHas), reading.problem.c_str());
        } else {
            QVERIFY2(reading.continuous, reading.problem.c_str());
            // The exact decimal, not a sum rounded twice.
            QCOMPARE(*reading.continuous, continuous);
        }
    }

    void ambiguousGivesBothPlaces()
    {
        const Stationing::Reading reading = twoBreaks().read("K5+200");
        QCOMPARE(reading.candidates, (std::vector<double>{5156.78, 5206.78}));
    }

    void noBreaksLabelsTheDistance()
    {
        const Stationing none;
        QCOMPARE(QString::fromStdString(none.text(1234.5675)), QStringLiteral("K1+234.568"));
        QCOMPARE(*none.read("K1+234.5").continuous, 1234.5);
    }

    void refusedBreaks_data()
    {
        QTest::addColumn<double>("back1");
        QTest::addColumn<double>("ahead1");
        QTest::addColumn<double>("back2");
        QTest::addColumn<double>("ahead2");
        QTest::addColumn<QString>("problemHas");
        QTest::newRow("no jump") << 1000.0 << 1000.0 << 2000.0 << 2100.0 << "相同";
        QTest::newRow("out of order") << 1000.0 << 1500.0 << 1400.0 << 1300.0 << "之后";
        QTest::newRow("back at the last ahead") << 1000.0 << 1500.0 << 1500.0 << 1300.0 << "之后";
        QTest::newRow("a tenth of a millimetre") << 1000.0 << 1000.0001 << 2000.0 << 2100.0 << "三位小数";
        QTest::newRow("beyond the bound") << 1000.0 << 2e7 << 2e7 << 2.1e7 << "10000 km";
    }
    void refusedBreaks()
    {
        QFETCH(double, back1);
        QFETCH(double, ahead1);
        QFETCH(double, back2);
        QFETCH(double, ahead2);
        QFETCH(QString, problemHas);
        const auto built = Stationing::build({{back1, ahead1, ""}, {back2, ahead2, ""}});
        QVERIFY(std::holds_alternative<std::vector<std::string>>(built));
        const QString all = QString::fromStdString(std::get<std::vector<std::string>>(built).front());
        QVERIFY2(all.contains(problemHas), qPrintable(all));
    }

    // Whatever the table prints, typed back, is the same place.
    void printedStationsReadBack()
    {
        const auto built = Stationing::build({{1200, 1250.5, ""}, {2000, 1900, ""}, {2300, 1850, ""}, {4000, 4100, ""}});
        const Stationing s = std::get<Stationing>(built);
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int64_t> thousandths(0, 6'000'000);
        for (int k = 0; k < 2000; ++k) {
            const Fixed3 place = Fixed3::fromThousandths(thousandths(random));
            const StationLabel label = s.label(place);
            const Stationing::Reading reading = s.read(labelText(label));
            QVERIFY2(reading.continuous, (labelText(label) + ": " + reading.problem).c_str());
            QCOMPARE(roundedDecimal(*reading.continuous), place);
        }
    }
};

QTEST_APPLESS_MAIN(TestChainBreaks)
#include "tst_chain_breaks.moc"
