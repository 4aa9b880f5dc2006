#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>

#include "calc/field_text.h"

using talvenor::fieldTextToNumber;

class TestFieldText : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void ignoresTheLocale();
};

void TestFieldText::conversion_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("percent sign ends the number") << "2%" << 2.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("negative") << "-1.5" << -1.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("negative leading point") << "-.5" << -0.5;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("blank inside") << "1 000" << 1000.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2 .\t5 " << 12.5;
    QTest::newRow("comma ends the number") << "1,5" << 1.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("point without digits") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    QTest::newRow("exponent upper case, signed") << "25E-2" << 0.25;
    QTest::newRow("exponent without digits") << "3e" << 3.0;
    QTest::newRow("exponent sign without digits") << "3e+x" << 3.0;
    QTest::newRow("text after the number") << "12.5m" << 12.5;
    QTest::newRow("many digits") << "1234567.123456789" << 1234567.123456789;
    QTest::newRow("beyond the range") << "1e400" << inf;
    QTest::newRow("negative beyond the range") << "-1e400" << -inf;
    QTest::newRow("many integer digits beyond the range") << QString(400, '9') << inf;
    QTest::newRow("huge exponent") << "1e99999999999999999999" << inf;
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("too small, leading fraction digits") << "0.00001e-320" << 0.0;
    QTest::newRow("zero with a huge exponent") << "0e99999" << 0.0;
    QTest::newRow("inf is not a number here") << "inf" << 0.0;
    QTest::newRow("nan is not a number here") << "nan" << 0.0;
    QTest::newRow("hex is not read") << "0x10" << 0.0;

    // Full-width forms from a Chinese input method.
    QTest::newRow("full-width digits") << QString::fromUtf8("１０００") << 1000.0;
    QTest::newRow("full-width sign, point, exponent")
        << QString::fromUtf8("－１．５ｅ２") << -150.0;
    QTest::newRow("full-width plus and upper E") << QString::fromUtf8("＋２Ｅ１") << 20.0;
    QTest::newRow("ideographic space") << QString::fromUtf8("1\u30000") << 10.0;
    QTest::newRow("full-width percent ends the number") << QString::fromUtf8("２％") << 2.0;
    QTest::newRow("full-width comma ends the number") << QString::fromUtf8("1，5") << 1.0;
    QTest::newRow("minus sign U+2212") << QString::fromUtf8("−1.5") << -1.5;
    QTest::newRow("en dash") << QString::fromUtf8("–0.35") << -0.35;
    QTest::newRow("minus sign in the exponent") << QString::fromUtf8("25e−2") << 0.25;
    QTest::newRow("em dash is no minus") << QString::fromUtf8("—1") << 0.0;

    // Station notation.
    QTest::newRow("station") << "K5+030" << 5030.0;
    QTest::newRow("station with decimals") << "K5+030.00" << 5030.0;
    QTest::newRow("station, lower-case k") << "k12+345.6" << 12345.6;
    QTest::newRow("station with blanks") << "K 5 + 030" << 5030.0;
    QTest::newRow("station, full-width") << QString::fromUtf8("Ｋ５＋０３０") << 5030.0;
    QTest::newRow("station, metres beyond a kilometre") << "K1+1500" << 2500.0;
    QTest::newRow("station, text after it") << "K5+030左" << 5030.0;
    QTest::newRow("station without plus") << "K5" << 0.0;
    QTest::newRow("station without metres") << "K5+" << 0.0;
    QTest::newRow("station without kilometres") << "K+30" << 0.0;
    QTest::newRow("plus form without K reads as before") << "5+030" << 5.0;
}

void TestFieldText::conversion()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const double got = fieldTextToNumber(text.toStdString());
    QVERIFY2(std::bit_cast<quint64>(got) == std::bit_cast<quint64>(value),
             qPrintable(QString::number(got, 'g', 17)));
}

void TestFieldText::ignoresTheLocale()
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    const double point = fieldTextToNumber("1.5");
    const double comma = fieldTextToNumber("1,5");
    std::setlocale(LC_ALL, saved.c_str());
    QCOMPARE(point, 1.5);
    QCOMPARE(comma, 1.0);
}

QTEST_APPLESS_MAIN(TestFieldText)
#include "tst_field_text.moc"
