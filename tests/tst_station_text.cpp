#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "calc/station_text.h"

using OptionalDouble = std::optional<double>;
Q_DECLARE_METATYPE(OptionalDouble)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

}  // namespace

// Chainages in K notation and table figures, both ways.
class TestStationText : public QObject {
    Q_OBJECT
private slots:
    void formatStation_data();
    void formatStation();
    void formatFixed3_data();
    void formatFixed3();
    void trimmedText_data();
    void trimmedText();
    void parseStation_data();
    void parseStation();
    void stationTextRoundTrips();
    void parseNumber_data();
    void parseNumber();
};

void TestStationText::formatStation_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "K0+000.000";
    QTest::newRow("metres padded") << 5030.0 << "K5+030.000";
    QTest::newRow("all digits") << 12345.678 << "K12+345.678";
    QTest::newRow("rounding carries into the kilometres") << 5999.9996 << "K6+000.000";
    QTest::newRow("half-way rounds away from zero") << 0.0625 << "K0+000.063";
    QTest::newRow("many kilometres") << 1234567.5 << "K1234+567.500";
    QTest::newRow("negative") << -20.0 << "-K0+020.000";
    QTest::newRow("negative rounding to zero") << -0.0004 << "K0+000.000";
    QTest::newRow("not finite") << kInf << "溢出";
}

void TestStationText::formatStation()
{
    QFETCH(double, metres);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(talvenor::formatStation(metres)), text);
}

void TestStationText::formatFixed3_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zero") << 0.5 << "0.500";
    QTest::newRow("negative with leading zero") << -0.125 << "-0.125";
    QTest::newRow("never minus zero") << -0.0004 << "0.000";
    QTest::newRow("half-way up") << 0.0625 << "0.063";
    QTest::newRow("half-way down") << -0.0625 << "-0.063";
    QTest::newRow("large") << 1234567.891 << "1234567.891";
    QTest::newRow("not finite") << -kInf << "溢出";
}

void TestStationText::formatFixed3()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(talvenor::formatFixed3(value)), text);
}

void TestStationText::trimmedText_data()
{
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << qint64(8000000) << "8000";
    QTest::newRow("tens, zeros kept before the point") << qint64(120000) << "120";
    QTest::newRow("one decimal") << qint64(8000500) << "8000.5";
    QTest::newRow("all three decimals") << qint64(-1225) << "-1.225";
    QTest::newRow("below one") << qint64(250) << "0.25";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("overflow") << std::numeric_limits<qint64>::min() << "溢出";
}

void TestStationText::trimmedText()
{
    QFETCH(qint64, thousandths);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(talvenor::Fixed3::fromThousandths(thousandths).trimmedText()), text);
}

void TestStationText::parseStation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalDouble>("metres");
    const OptionalDouble none;
    QTest::newRow("metres") << "5030.5" << OptionalDouble(5030.5);
    QTest::newRow("negative metres") << "-12.25" << OptionalDouble(-12.25);
    QTest::newRow("exponent") << "1.5e3" << OptionalDouble(1500.0);
    QTest::newRow("K notation") << "K5+030.5" << OptionalDouble(5030.5);
    QTest::newRow("lower-case k, short metres") << "k5+30.5" << OptionalDouble(5030.5);
    QTest::newRow("formed in decimal") << "K12+345.678" << OptionalDouble(12345.678);
    QTest::newRow("negative K notation") << "-K0+020" << OptionalDouble(-20.0);
    QTest::newRow("blanks around") << " \tK1+000 " << OptionalDouble(1000.0);
    QTest::newRow("full-width forms") << "　ｋ５＋０３０．５　" << OptionalDouble(5030.5);
    QTest::newRow("empty") << "" << none;
    QTest::newRow("words") << "abc" << none;
    QTest::newRow("trailing text") << "5030m" << none;
    QTest::newRow("blank inside") << "5 030" << none;
    QTest::newRow("K without metres") << "K5" << none;
    QTest::newRow("K with empty metres") << "K5+" << none;
    QTest::newRow("K without kilometres") << "K+030" << none;
    QTest::newRow("metres of a kilometre or more") << "K5+1030" << none;
    QTest::newRow("point without decimals") << "K5+030." << none;
    QTest::newRow("two signs") << "--5" << none;
    QTest::newRow("beyond the double range") << "1e400" << none;
    QTest::newRow("not a number") << "nan" << none;
    QTest::newRow("infinity") << "inf" << none;
    QTest::newRow("typographic minus") << "\u2212K0+020" << OptionalDouble(-20.0);
    QTest::newRow("point ending the digits before an exponent") << "5.e3" << OptionalDouble(5000.0);
    QTest::newRow("blanks around the plus") << "K0 + 820" << OptionalDouble(820.0);
    QTest::newRow("K left out") << "0+820" << OptionalDouble(820.0);
    QTest::newRow("K left out, blanks, decimals") << " 12 +345.678" << OptionalDouble(12345.678);
    QTest::newRow("K left out, negative") << "-0+020" << OptionalDouble(-20.0);
    QTest::newRow("K left out, metres of a kilometre") << "5+1030" << none;
    QTest::newRow("two plus signs") << "1+2+3" << none;
    QTest::newRow("plus without metres") << "0 +" << none;
    QTest::newRow("blank after the K") << "K 0+820" << none;
    QTest::newRow("grouped metres") << "1,200.5" << OptionalDouble(1200.5);
}

void TestStationText::parseStation()
{
    QFETCH(QString, text);
    QFETCH(OptionalDouble, metres);
    const OptionalDouble got = talvenor::parseStation(text.toStdString());
    QCOMPARE(got.has_value(), metres.has_value());
    if (metres)
        QVERIFY2(same(*got, *metres), qPrintable(QString::number(*got, 'g', 17)));
}

// What is written reads back as the chainage to the millimetre, carries included.
void TestStationText::stationTextRoundTrips()
{
    std::mt19937_64 random(5030);
    std::uniform_real_distribution<double> metres(-2e4, 2e6);
    std::uniform_int_distribution<int> whole(0, 5000);
    for (int n = 0; n < 20000; ++n) {
        // Every other value just below a whole kilometre, where rounding carries.
        const double chainage = n % 2 ? metres(random) : whole(random) * 1000.0 - 0.0004;
        const std::string text = talvenor::formatStation(chainage);
        const OptionalDouble back = talvenor::parseStation(text);
        QVERIFY2(back && std::fabs(*back - chainage) <= 0.0005 + 1e-9, text.c_str());
        QCOMPARE(talvenor::formatStation(*back), text);
    }
}

// Points-table cells, CSV cells and typed intervals: the strict reader
// without K notation.
void TestStationText::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalDouble>("value");
    const OptionalDouble none;
    QTest::newRow("decimal") << "427.68" << OptionalDouble(427.68);
    QTest::newRow("plus sign") << "+2" << OptionalDouble(2.0);
    QTest::newRow("exponent") << "1e3" << OptionalDouble(1000.0);
    QTest::newRow("point ending the digits") << "5." << OptionalDouble(5.0);
    QTest::newRow("point before the digits") << "-.5" << OptionalDouble(-0.5);
    QTest::newRow("point ending the digits before an exponent") << "5.e3" << OptionalDouble(5000.0);
    QTest::newRow("blanks around") << " \t7\r\n" << OptionalDouble(7.0);
    QTest::newRow("full-width forms") << "\u3000\uFF11\uFF12\uFF13\uFF0E\uFF15" << OptionalDouble(123.5);
    QTest::newRow("minus sign U+2212") << "\u221212.5" << OptionalDouble(-12.5);
    QTest::newRow("en dash U+2013") << "\u20130.25" << OptionalDouble(-0.25);
    QTest::newRow("K notation") << "K1+000" << none;
    QTest::newRow("thousands grouped") << "8,000" << OptionalDouble(8000.0);
    QTest::newRow("thousands grouped, decimals, sign") << "-1,234,567.25" << OptionalDouble(-1234567.25);
    QTest::newRow("full-width grouping comma") << "\uFF18\uFF0C\uFF10\uFF10\uFF10" << OptionalDouble(8000.0);
    QTest::newRow("decimal comma") << "12,5" << none;
    QTest::newRow("group of two") << "1,00" << none;
    QTest::newRow("group of four") << "1,0000" << none;
    QTest::newRow("four digits before a comma") << "1000,000" << none;
    QTest::newRow("comma first") << ",000" << none;
    QTest::newRow("led by a zero") << "0,500" << none;
    QTest::newRow("comma last") << "8," << none;
    QTest::newRow("grouping and an exponent") << "1,000e3" << none;
    QTest::newRow("point without decimals after groups") << "1,000." << none;
    QTest::newRow("exponent without digits") << "5e" << none;
    QTest::newRow("two signs") << "+-5" << none;
    QTest::newRow("blank inside") << "1 000" << none;
    QTest::newRow("beyond the double range") << "-1e400" << none;
    QTest::newRow("infinity") << "inf" << none;
    QTest::newRow("hexadecimal") << "0x10" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blanks only") << " \u3000 " << none;
}

void TestStationText::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(OptionalDouble, value);
    const OptionalDouble got = talvenor::parseNumber(text.toStdString());
    QCOMPARE(got.has_value(), value.has_value());
    if (value)
        QVERIFY2(same(*got, *value), qPrintable(QString::number(*got, 'g', 17)));
}

QTEST_APPLESS_MAIN(TestStationText)
#include "tst_station_text.moc"
