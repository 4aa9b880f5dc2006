#include <QtTest>

#include "calc/calculate.h"

using talvenor::calculate;
using talvenor::CalculateInput;
using talvenor::CalculateOutput;

namespace {

CalculateOutput run(const QStringList& typed)
{
    std::array<std::string, 6> texts;
    for (int k = 0; k < 6; ++k)
        texts[k] = typed.value(k).toStdString();
    return calculate(CalculateInput{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
}

QStringList shown(const CalculateOutput& out)
{
    QStringList texts;
    for (const auto& text : out.resultTexts)
        texts << QString::fromStdString(text);
    return texts;
}

const QString kSag = QString::fromUtf8("凹      型");
const QString kCrest = QString::fromUtf8("凸型");
const QString kStraight = QString::fromUtf8("直线坡段");
const QString kOverflow = QString::fromUtf8("溢出");

}  // namespace

class TestCalculate : public QObject {
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void convertsPercentAndKilometres();
};

// Text1..Text6 as typed; Text7..Text10 and the result caption as shown.
void TestCalculate::command_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("caption");

    QTest::newRow("crest") << QStringList{"1000", "100", "2", "-1", "10", "1100"}
                           << QStringList{"98.875", "-.125", "150.000", "-1.125"} << kCrest;
    QTest::newRow("sag, point before") << QStringList{"500", "50", "-1", "1", "10", "450"}
                                       << QStringList{"50.625", ".125", "100.000", ".500"} << kSag;
    QTest::newRow("sag, point after") << QStringList{"500", "50", "-1", "1", "10", "550"}
                                      << QStringList{"50.625", ".125", "100.000", ".500"} << kSag;
    QTest::newRow("outside the curve") << QStringList{"500", "50", "-1", "1", "10", "700"}
                                       << QStringList{"52.000", ".000", "100.000", ".500"} << kSag;
    QTest::newRow("all six empty") << QStringList{"", "", "", "", "", ""}
                                   << QStringList{".000", ".000", ".000", ".000"} << kStraight;
    QTest::newRow("no radius") << QStringList{"1000", "100", "2", "-1", "0", "1100"}
                               << QStringList{"99.000", ".000", ".000", ".000"} << kStraight;
    QTest::newRow("negative radius") << QStringList{"1000", "100", "2", "-1", "-3", "1100"}
                                     << QStringList{"99.000", ".000", ".000", ".000"} << kStraight;
    // Equal grades with a radius have no curve: a straight grade section,
    // never the caption of an earlier calculation.
    QTest::newRow("equal grades") << QStringList{"1000", "100", "2", "2", "10", "1050"}
                                  << QStringList{"101.000", ".000", ".000", ".000"} << kStraight;
    QTest::newRow("typed with units and blanks") << QStringList{"1 000", "100m", "2%", "-1%", "10", "1100"}
                                                 << QStringList{"98.875", "-.125", "150.000", "-1.125"} << kCrest;
    QTest::newRow("station notation") << QStringList{"K1+000", "100", "2", "-1", "10", "K1+100"}
                                      << QStringList{"98.875", "-.125", "150.000", "-1.125"} << kCrest;
    QTest::newRow("full-width digits")
        << QStringList{QString::fromUtf8("１０００"), "100", "2", QString::fromUtf8("－１"), "10", "1100"}
        << QStringList{"98.875", "-.125", "150.000", "-1.125"} << kCrest;
    QTest::newRow("radius typed in metres") << QStringList{"1000", "100", "2", "-1", "10000", "1100"}
                                            << QStringList{"-1024.501", "-1123.501", "150000.000", "-1125.000"}
                                            << kCrest;
    QTest::newRow("elevation beyond the range") << QStringList{"1000", "1e400", "2", "-1", "10", "1100"}
                                                << QStringList{kOverflow, "-.125", "150.000", "-1.125"}
                                                << kCrest;
    QTest::newRow("products that overflow") << QStringList{"1000", "100", "-1e306", "1e306", "1e300", "1100"}
                                            << QStringList{kOverflow, kOverflow, kOverflow, kOverflow}
                                            << kSag;
}

void TestCalculate::command()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, results);
    QFETCH(QString, caption);
    const CalculateOutput out = run(typed);
    QCOMPARE(shown(out), results);
    QCOMPARE(QString::fromStdString(out.kindCaption), caption);
}

void TestCalculate::convertsPercentAndKilometres()
{
    const CalculateOutput out = run({"1000", "100", "2", "-1", "10", "1100"});
    QCOMPARE(out.state.i1, 0.02);
    QCOMPARE(out.state.i2, -0.01);
    QCOMPARE(out.state.R, 10000.0);
    QCOMPARE(out.state.jLc, 1100.0);
}

QTEST_APPLESS_MAIN(TestCalculate)
#include "tst_calculate.moc"
