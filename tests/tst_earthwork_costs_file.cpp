#include <QTest>

#include "files/earthwork_costs_file.h"

using namespace talvenor;

class TestEarthworkCostsFile : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void writtenReadsBack();
};

void TestEarthworkCostsFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("cut");       // what the file gives, when it reads
    QTest::addColumn<double>("freeHaul");
    QTest::addColumn<QString>("error");    // what the first error says; empty: none
    QTest::newRow("csv with header") << QByteArray("\xEF\xBB\xBF项目,单价\n挖方,20\n免费运距,500\n") << 20.0 << 500.0
                                     << QString();
    QTest::newRow("key=value, comment, alias")
        << QByteArray("# 单价\n挖方=18.5\n运费 = 4\n换算系数=1.1\n") << 18.5 << 1000.0 << QString();
    QTest::newRow("defaults when empty") << QByteArray("") << 16.0 << 1000.0 << QString();
    QTest::newRow("unknown item") << QByteArray("挖方,20\n石方,30\n") << 0.0 << 0.0 << QStringLiteral("第 2 行");
    QTest::newRow("given twice") << QByteArray("挖方,20\n挖方,21\n") << 0.0 << 0.0 << QStringLiteral("已在第 1 行");
    QTest::newRow("not a number") << QByteArray("借方,abc\n") << 0.0 << 0.0 << QStringLiteral("不是数");
    QTest::newRow("out of range") << QByteArray("土方换算系数,3\n") << 0.0 << 0.0 << QStringLiteral("土方换算系数");
    QTest::newRow("three fields") << QByteArray("挖方,20,元\n") << 0.0 << 0.0 << QStringLiteral("两项");
}

void TestEarthworkCostsFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, cut);
    QFETCH(double, freeHaul);
    QFETCH(QString, error);
    const EarthworkCostsResult r = readEarthworkCosts(bytes);
    if (error.isEmpty()) {
        QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
        QCOMPARE(r.costs.cut, cut);
        QCOMPARE(r.costs.freeHaul, freeHaul);
    } else {
        QVERIFY(!r.errors.isEmpty());
        QVERIFY2(r.errors.first().contains(error), qPrintable(r.errors.first()));
        QCOMPARE(r.costs, EarthworkCosts{});
    }
}

void TestEarthworkCostsFile::writtenReadsBack()
{
    EarthworkCosts c;
    c.cut = 12.25;
    c.haul = 0.1;
    c.cutPerFill = 1.09;
    const EarthworkCostsResult r = readEarthworkCosts(writeEarthworkCosts(c));
    QVERIFY(r.errors.isEmpty());
    QCOMPARE(r.costs, c);

    // A price too small for any fixed-width figure (3554 × 10^-194 yuan) reads back whole.
    const EarthworkCostsResult tiny = readEarthworkCosts("\n挖方,3554E-194");
    QVERIFY2(tiny.errors.isEmpty(), qPrintable(tiny.errors.join('\n')));
    const EarthworkCostsResult again = readEarthworkCosts(writeEarthworkCosts(tiny.costs));
    QVERIFY2(again.errors.isEmpty(), qPrintable(again.errors.join('\n')));
    QCOMPARE(again.costs, tiny.costs);
}

QTEST_GUILESS_MAIN(TestEarthworkCostsFile)
#include "tst_earthwork_costs_file.moc"
