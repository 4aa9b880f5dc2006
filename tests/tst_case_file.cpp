#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "calc/field_text.h"
#include "files/plain_decimal.h"
#include "files/case_file.h"
#include "support/fixtures.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::CaseFileReadError)

namespace {

// Seven items whose seventh ends exactly at the bound, blanks leading, then
// `after`; in UTF-16 when an order is given.
QByteArray seventhEndingAtTheBound(const QByteArray& after, std::optional<QSysInfo::Endian> order = {})
{
    const QByteArray items = "1,2,3,4,5\r\n6\r\n98.875";
    if (!order)
        return QByteArray(kMaxCaseFileBytes - items.size(), ' ') + items + after;
    const qsizetype units = (kMaxCaseFileBytes - 2) / 2;
    return utf16(QByteArray(units - items.size(), ' ') + items + after, *order);
}

}  // namespace

class TestCaseFile : public QObject {
    Q_OBJECT
private slots:
    void plainDecimals_data();
    void plainDecimals();
    void writer_data();
    void writer();
    void reader_data();
    void reader();
    void shape_data();
    void shape();
    void overflowedElevationSurvivesTheRoundTrip_data();
    void overflowedElevationSurvivesTheRoundTrip();
    void everyFiniteDoubleSurvivesTheRoundTrip();
};

void TestCaseFile::plainDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 1000.0 << "1000";
    QTest::newRow("negative") << -1.0 << "-1";
    QTest::newRow("decimals") << 98.875 << "98.875";
    QTest::newRow("below one") << 0.5 << "0.5";
    QTest::newRow("small, no exponent") << 0.0005 << "0.0005";
    QTest::newRow("large, no exponent") << 1e21 << "1000000000000000000000";
    QTest::newRow("shortest digits") << 0.1 << "0.1";
    QTest::newRow("long decimals") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "-0";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "1e999";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-1e999";
}

void TestCaseFile::plainDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(plainDecimal(value)), text);
}

void TestCaseFile::writer_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("crest case") << QList<double>{1000, 100, 2, -1, 10, 1100, 98.875}
                                << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n");
    QTest::newRow("six empty fields, nothing calculated") << QList<double>{0, 0, 0, 0, 0, 0, 0}
                                                          << QByteArray("0,0,0,0,0\r\n0\r\n0\r\n");
    QTest::newRow("fractions and large values")
        << QList<double>{12345.6, 0.0005, -0.35, 2.5, 1e21, 0.001, -12.3}
        << QByteArray("12345.6,0.0005,-0.35,2.5,1000000000000000000000\r\n0.001\r\n-12.3\r\n");
}

void TestCaseFile::writer()
{
    QFETCH(QList<double>, values);
    QFETCH(QByteArray, bytes);
    CaseValues array;
    std::copy(values.begin(), values.end(), array.begin());
    QCOMPARE(writeCaseFile(array), bytes);
}

void TestCaseFile::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CaseFileReadError>("error");
    QTest::addColumn<QStringList>("texts");

    const QStringList crest{"1000", "100", "2", "-1", "10", "1100", "98.875"};
    const auto ok = CaseFileReadError::None;
    QTest::newRow("three lines") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n") << ok << crest;
    QTest::newRow("one line") << QByteArray("1000,100,2,-1,10,1100,98.875") << ok << crest;
    QTest::newRow("line feeds only") << QByteArray("1000,100,2,-1,10\n1100\n98.875\n") << ok << crest;
    QTest::newRow("blank lines between") << QByteArray("1000,100,2,-1,10\r\n\r\n1100\r\n98.875") << ok << crest;
    QTest::newRow("eighth item ignored") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875,7\r\n") << ok
                                         << crest;
    QTest::newRow("garbage after the seventh") << QByteArray("1000,100,2,-1,10,1100,98.875\r\n\x01\xff junk")
                                               << ok << crest;
    QTest::newRow("blanks and quotes")
        << QByteArray("  1000, \"100\" ,\t2 ,-1,10\r\n \"1100\"\r\n98.875  \r\n") << ok << crest;
    QTest::newRow("other number forms") << QByteArray("1.0e3,+100,2.,-1E0,.5,1100.000,98.8750\r\n") << ok
                                        << QStringList{"1000", "100", "2", "-1", "0.5", "1100", "98.875"};
    QTest::newRow("beyond the double range") << QByteArray("1e400,-1e400,1e-400,0,0,0,0") << ok
                                             << QStringList{"1e999", "-1e999", "0", "0", "0", "0", "0"};
    QTest::newRow("empty item") << QByteArray("1000,,2,-1,10\r\n1100\r\n98.875\r\n") << ok
                                << QStringList{"1000", "", "2", "-1", "10", "1100", "98.875"};
    QTest::newRow("UTF-8 text item") << QByteArray("K1+000,100,2%,-1,10\r\n1100\r\n\xe6\xba\xa2\xe5\x87\xba\r\n") << ok
                                     << QStringList{"K1+000", "100", "2%", "-1", "10", "1100",
                                                    QString::fromUtf8("溢出")};
    QTest::newRow("GB18030 text item") << QByteArray("1000,100,2,-1,10\r\n\xc0\xef\xb3\xcc\r\n0\r\n") << ok
                                       << QStringList{"1000", "100", "2", "-1", "10",
                                                      QString::fromUtf8("里程"), "0"};
    QTest::newRow("quoted number kept as typed") << QByteArray("\"1.50\",0,0,0,0,0,0") << ok
                                                 << QStringList{"1.50", "0", "0", "0", "0", "0", "0"};

    const QStringList none(7);
    QTest::newRow("six items") << QByteArray("1000,100,2,-1,10\r\n1100\r\n") << CaseFileReadError::TooFewItems
                               << none;
    QTest::newRow("empty file") << QByteArray() << CaseFileReadError::TooFewItems << none;
    QTest::newRow("unclosed quote") << QByteArray("1,2,3,4,5,6,\"7") << CaseFileReadError::TooFewItems << none;

    QByteArray huge(kMaxCaseFileBytes + 1, 'x');
    QTest::newRow("one huge item") << huge << CaseFileReadError::TooLarge << none;
    const QStringList oneToSeven{"1", "2", "3", "4", "5", "6", "7"};
    QByteArray hugeButComplete = "1,2,3,4,5\r\n6\r\n7\r\n" + QByteArray(kMaxCaseFileBytes, '\0');
    QTest::newRow("large file, seven items first") << hugeButComplete << CaseFileReadError::NotText << none;
    QTest::newRow("large file, seven items first, any text after")
        << "1,2,3,4,5\r\n6\r\n7\r\n" + QByteArray(kMaxCaseFileBytes, 'x') << ok << oneToSeven;
    QTest::newRow("NUL bytes are binary") << QByteArray("1,2,3,4,5\r\n6\r\n7\r\n\0", 18)
                                          << CaseFileReadError::NotText << none;
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n") << ok
                                    << crest;
    QTest::newRow("UTF-16 LE with BOM") << utf16("1000,100,2,-1,10\r\n1100\r\n98.875\r\n", QSysInfo::LittleEndian)
                                        << ok << crest;
    QTest::newRow("UTF-16 BE with BOM") << utf16("1000,100,2,-1,10\r\n1100\r\n98.875\r\n", QSysInfo::BigEndian)
                                        << ok << crest;
    const QStringList endingAtTheBound{"1", "2", "3", "4", "5", "6", "98.875"};
    QTest::newRow("seventh ends at the bound, CR LF after") << seventhEndingAtTheBound("\r\n") << ok
                                                            << endingAtTheBound;
    QTest::newRow("seventh ends at the bound, comma after") << seventhEndingAtTheBound(",8") << ok
                                                            << endingAtTheBound;
    QTest::newRow("seventh goes on beyond the bound") << seventhEndingAtTheBound("5\r\n")
                                                      << CaseFileReadError::TooLarge << none;
    QTest::newRow("UTF-16 LE, seventh ends at the bound, CR LF after")
        << seventhEndingAtTheBound("\r\n", QSysInfo::LittleEndian) << ok << endingAtTheBound;
    QTest::newRow("UTF-16 BE, seventh ends at the bound, CR LF after")
        << seventhEndingAtTheBound("\r\n", QSysInfo::BigEndian) << ok << endingAtTheBound;
    QTest::newRow("UTF-16 LE, seventh goes on beyond the bound")
        << seventhEndingAtTheBound("5\r\n", QSysInfo::LittleEndian) << CaseFileReadError::TooLarge << none;
    QTest::newRow("infinite elevation shows the overflow text")
        << QByteArray("1e999,0,0,0,0\r\n-1e999\r\n-1e999\r\n") << ok
        << QStringList{"1e999", "0", "0", "0", "0", "-1e999", QString::fromUtf8("溢出")};
    QByteArray cut = QByteArray(kMaxCaseFileBytes - 6, ' ') + "1,2,3,4,5,6,7";
    QTest::newRow("seventh item cut by the limit") << cut << CaseFileReadError::TooLarge << none;
}

void TestCaseFile::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CaseFileReadError, error);
    QFETCH(QStringList, texts);
    const CaseFileReadResult result = readCaseFile(bytes);
    QCOMPARE(result.error, error);
    if (error == CaseFileReadError::None)
        QCOMPARE(QStringList(result.texts.begin(), result.texts.end()), texts);
}

void TestCaseFile::shape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ownShape");
    QTest::newRow("as written") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n") << true;
    QTest::newRow("one line, no line end") << QByteArray("1000,100,2,-1,10,1100,98.875") << true;
    QTest::newRow("blanks, quotes, blank lines")
        << QByteArray("  1000, \"100\" ,\t2 ,-1,10\r\n\r\n \"1100\"\n98.875  \r\n\r\n") << true;
    QTest::newRow("UTF-16 with BOM") << utf16("1000,100,2,-1,10\r\n1100\r\n98.875\r\n", QSysInfo::LittleEndian)
                                     << true;
    QTest::newRow("overflowed elevation as written") << QByteArray("0,0,0,0,0\r\n0\r\n1e999\r\n") << true;
    QTest::newRow("eighth item") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875,7\r\n") << false;
    QTest::newRow("comma after the seventh") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875,\r\n") << false;
    QTest::newRow("text item") << QByteArray("K1+000,100,2,-1,10\r\n1100\r\n98.875\r\n") << false;
    QTest::newRow("empty item") << QByteArray("1000,,2,-1,10\r\n1100\r\n98.875\r\n") << false;
    QTest::newRow("text after a quote") << QByteArray("1000,100,2,-1,10\r\n1100\r\n\"98.875\"m\r\n") << false;
    QTest::newRow("spreadsheet header")
        << QByteArray("chainage,elevation\r\n1000,100\r\n1020,100.4\r\n1040,100.8\r\n") << false;
    QTest::newRow("thousand numeric rows") << thousandRowCsv(false) << false;
    QTest::newRow("large file, seven items first")
        << "1,2,3,4,5\r\n6\r\n7\r\n" + QByteArray(kMaxCaseFileBytes, ' ') + "\r\n" << false;
}

void TestCaseFile::shape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ownShape);
    const CaseFileReadResult result = readCaseFile(bytes.first(std::min(bytes.size(), kCaseFileHeadBytes)));
    QCOMPARE(result.error, CaseFileReadError::None);
    QCOMPARE(result.ownShape, ownShape);
}

// An elevation shown as the overflow text is saved as a value no reader
// takes for a real elevation, and opens as the overflow text again.
void TestCaseFile::overflowedElevationSurvivesTheRoundTrip_data()
{
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<QByteArray>("thirdLine");
    QTest::addColumn<QString>("shownAgain");
    const QString overflow = QString::fromUtf8("溢出");
    QTest::newRow("overflow text") << overflow << QByteArray("1e999") << overflow;
    QTest::newRow("overflow text with blanks") << " " + overflow + " " << QByteArray("1e999") << overflow;
    QTest::newRow("figure") << "98.875" << QByteArray("98.875") << "98.875";
    QTest::newRow("empty") << "" << QByteArray("0") << "0";
    QTest::newRow("other text") << "abc" << QByteArray("0") << "0";
}

void TestCaseFile::overflowedElevationSurvivesTheRoundTrip()
{
    QFETCH(QString, elevation);
    QFETCH(QByteArray, thirdLine);
    QFETCH(QString, shownAgain);
    const CaseTexts fields{"1000", QString::fromUtf8("溢出"), "2", "-1", "10", "1100", elevation};
    const QByteArray bytes = writeCaseFile(caseValues(fields));
    QCOMPARE(bytes, "1000,0,2,-1,10\r\n1100\r\n" + thirdLine + "\r\n");  // only the elevation is special
    const CaseFileReadResult read = readCaseFile(bytes);
    QCOMPARE(read.error, CaseFileReadError::None);
    QVERIFY(read.ownShape);
    QCOMPARE(read.texts[6], shownAgain);
}

// Saved, opened, shown in a field and read from it again: the same double,
// bit for bit.
void TestCaseFile::everyFiniteDoubleSurvivesTheRoundTrip()
{
    std::mt19937_64 random(1212);
    std::uniform_real_distribution<double> everyday(-100000, 100000);
    for (int n = 0; n < 20000; ++n) {
        CaseValues values;
        for (double& value : values) {
            do {
                value = (n % 2) ? everyday(random) : std::bit_cast<double>(random());
            } while (!std::isfinite(value));
        }
        const CaseFileReadResult read = readCaseFile(writeCaseFile(values));
        QCOMPARE(read.error, CaseFileReadError::None);
        for (int k = 0; k < kCaseValueCount; ++k) {
            const double back = fieldTextToNumber(read.texts[k].toStdString());
            QVERIFY2(std::bit_cast<quint64>(back) == std::bit_cast<quint64>(values[k]),
                     qPrintable(read.texts[k]));
        }
    }
}

QTEST_APPLESS_MAIN(TestCaseFile)
#include "tst_case_file.moc"
