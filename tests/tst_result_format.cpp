#include <QtTest>

#include <limits>

#include "calc/result_format.h"

using talvenor::formatResult;

class TestResultFormat : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
};

void TestResultFormat::format_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("three decimals") << 98.875 << "98.875";
    QTest::newRow("whole number") << 150.0 << "150.000";
    QTest::newRow("negative below one") << -0.125 << "-.125";
    QTest::newRow("zero") << 0.0 << ".000";
    QTest::newRow("half") << 0.5 << ".500";
    QTest::newRow("negative") << -1.125 << "-1.125";
    QTest::newRow("negative zero") << -0.0 << ".000";
    QTest::newRow("tiny negative rounds to zero") << -0.0004 << ".000";
    QTest::newRow("tiny positive rounds to zero") << 0.0004 << ".000";
    QTest::newRow("rounds up into the integer") << 0.9996 << "1.000";
    QTest::newRow("rounds up over nines") << 9.9999 << "10.000";
    QTest::newRow("no grouping") << 1234567.0 << "1234567.000";
    QTest::newRow("below half-way") << 0.0624999 << ".062";
    // 0.0625 = 1/16 is exactly half-way: away from zero, as by hand.
    QTest::newRow("half-way rounds up") << 0.0625 << ".063";
    QTest::newRow("half-way, even neighbour") << 0.1875 << ".188";
    QTest::newRow("half-way negative") << -2.3125 << "-2.313";
    // 1.0005 is not exactly representable: its double lies below half-way.
    QTest::newRow("decimal half-way that is below in binary") << 1.0005 << "1.000";
    QTest::newRow("large") << 1e20 << "100000000000000000000.000";
    QTest::newRow("exact large power of two") << 1180591620717411303424.0 << "1180591620717411303424.000";
    QTest::newRow("overflow") << inf << QString::fromUtf8("溢出");
    QTest::newRow("negative overflow") << -inf << QString::fromUtf8("溢出");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString::fromUtf8("溢出");
}

void TestResultFormat::format()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(formatResult(value)), text);
}

QTEST_APPLESS_MAIN(TestResultFormat)
#include "tst_result_format.moc"
