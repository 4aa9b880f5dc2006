#include <QtTest>

#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "calc/report_tables.h"
#include "support/profile_samples.h"
#include "calc/sheet/sheet_set.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"

using namespace talvenor;

namespace {

// What one written PDF holds.
struct WrittenPdf {
    int returned = 0;
    int pages = 0;
    int landscapePages = 0;
    int a3LandscapePages = 0;  // 420 x 297 mm: 1190.55 x 841.89 points
    QByteArray bytes;
};

enum class Device { PdfWriter, Printer };

WrittenPdf writePdf(const ProfileReport& report, Device device = Device::PdfWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    WrittenPdf written;
    if (device == Device::PdfWriter) {
        QPdfWriter writer(path);
        written.returned = paintProfileReport(writer, report);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        written.returned = paintProfileReport(printer, report);
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        written.bytes = file.readAll();
    const QString text = QString::fromLatin1(written.bytes);
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    static const QRegularExpression landscape(QStringLiteral("/MediaBox\\s*\\[0 0 8\\d\\d[.\\d]* 5\\d\\d"));
    written.pages = int(text.count(page));
    written.landscapePages = int(text.count(landscape));
    static const QRegularExpression a3(QStringLiteral("/MediaBox\\s*\\[0 0 119[01][.\\d]* 84[12][.\\d]*\\]"));
    written.a3LandscapePages = int(text.count(a3));
    return written;
}

// A report with the curve table and, at `interval` (0 for none), the station table.
struct Report {
    VerticalAlignment alignment;
    ProfileReport report;
    Report(VerticalAlignment a, double interval, double horizontalScale = 2000, double verticalScale = 200)
        : alignment(std::move(a))
    {
        report.alignment = std::make_shared<const VerticalAlignment>(alignment);
        report.curveTable = curveTableReport(alignment);
        if (interval > 0) {
            StationTableOptions options;
            options.interval = interval;
            report.stationTable = stationTableReport(alignment, buildStationTable(alignment, options), nullptr);
        }
        report.fileName = QStringLiteral("/tmp/某路纵断面.csv");
        report.horizontalScale = horizontalScale;
        report.verticalScale = verticalScale;
    }
};

}  // namespace

class TestProfileReport : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsEveryPageWithEmbeddedChinese();
    void drawingIsToTheStatedScale_data();
    void drawingIsToTheStatedScale();
    void pagesGrowWithTheStationTable();
    void tablesAloneAndNothingAtAll();
    void printerPagesAreAllLandscape();
    void sheetsComeFirstOnTheirPaper();
};

void TestProfileReport::pdfHoldsEveryPageWithEmbeddedChinese()
{
    const Report sample(profile_samples::crest(), 20);
    const WrittenPdf pdf = writePdf(sample.report);
    QVERIFY(pdf.returned >= 3);  // drawing, curve table, station table
    QCOMPARE(pdf.pages, pdf.returned);
    // The Chinese face travels with the file as an embedded TrueType font.
    QVERIFY(pdf.bytes.contains("/FontFile2"));

    // The drawing's sheets and the 16 columns of the curve table are
    // landscape; the station table fits upright pages.
    Report withoutStations(profile_samples::crest(), 0);
    const WrittenPdf landscape = writePdf(withoutStations.report);
    QCOMPARE(landscape.landscapePages, landscape.pages);
    QCOMPARE(pdf.landscapePages, landscape.pages);
    QVERIFY(pdf.pages > landscape.pages);
}

void TestProfileReport::drawingIsToTheStatedScale_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("horizontalScale");
    QTest::addColumn<double>("verticalScale");
    QTest::newRow("10 km at 1:2000, 1:200") << 101 << 2000.0 << 200.0;
    QTest::newRow("10 km at 1:5000, 1:500") << 101 << 5000.0 << 500.0;
    QTest::newRow("3 km at 1:1000, 1:100") << 31 << 1000.0 << 100.0;
    QTest::newRow("3 km at 1:1000, 1:1000") << 31 << 1000.0 << 1000.0;
}

void TestProfileReport::drawingIsToTheStatedScale()
{
    QFETCH(int, points);
    QFETCH(double, horizontalScale);
    QFETCH(double, verticalScale);
    Report sample(profile_samples::zigzag(points), 0, horizontalScale, verticalScale);
    sample.report.curveTable = {};
    const WrittenPdf pdf = writePdf(sample.report);
    QCOMPARE(pdf.pages, pdf.returned);
    QCOMPARE(pdf.landscapePages, pdf.pages);
    // At 1:H a sheet of 297 mm holds at most 0.297 H metres; the sheets use
    // most of the paper's width.
    const double length = sample.alignment.endChainage() - sample.alignment.startChainage();
    const double paperLength = 297 * horizontalScale / 1000;
    QVERIFY2(pdf.pages >= int(std::ceil(length / paperLength)), qPrintable(QString::number(pdf.pages)));
    QVERIFY2(pdf.pages <= int(std::ceil(length / (0.75 * paperLength))), qPrintable(QString::number(pdf.pages)));
}

void TestProfileReport::pagesGrowWithTheStationTable()
{
    // Every curve end and high or low point falls on a multiple of 5 m here,
    // so the rows are the multiples alone: 301, 601 and 1201.
    int fixedPages = 0;
    std::vector<int> tablePages;
    for (double interval : {0.0, 10.0, 5.0, 2.5}) {
        const Report sample(profile_samples::zigzag(31), interval);
        const WrittenPdf pdf = writePdf(sample.report);
        QCOMPARE(pdf.pages, pdf.returned);
        if (interval == 0)
            fixedPages = pdf.pages;
        else
            tablePages.push_back(pdf.pages - fixedPages);
    }
    // Twice the rows, twice the pages, give or take a part-filled last page.
    QVERIFY(tablePages[0] >= 2);
    for (std::size_t k = 1; k < tablePages.size(); ++k) {
        QVERIFY2(std::abs(tablePages[k] - 2 * tablePages[k - 1]) <= 1,
                 qPrintable(QStringLiteral("%1 then %2").arg(tablePages[k - 1]).arg(tablePages[k])));
    }
}

void TestProfileReport::tablesAloneAndNothingAtAll()
{
    Report sample(profile_samples::crest(), 20);
    sample.report.alignment = nullptr;  // tables without a drawing
    const WrittenPdf tables = writePdf(sample.report);
    QCOMPARE(tables.pages, tables.returned);
    QCOMPARE(tables.landscapePages, 1);  // the curve table
    QVERIFY(tables.returned >= 2);

    ProfileReport nothing;
    QCOMPARE(writePdf(nothing).returned, 0);
}

void TestProfileReport::printerPagesAreAllLandscape()
{
    // A printer cannot turn pages within a job: the whole report, and the
    // preview drawn through the same printer, is landscape.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const Report sample(profile_samples::crest(), 20);
    const WrittenPdf printed = writePdf(sample.report, Device::Printer);
    QVERIFY(printed.returned >= 3);
    QCOMPARE(printed.pages, printed.returned);
    QCOMPARE(printed.landscapePages, printed.pages);
}

void TestProfileReport::sheetsComeFirstOnTheirPaper()
{
    // The crest, K1+500 to K2+600: two A3 sheets at 1:2000 (700 m, then the rest).
    Report sample(profile_samples::crest(), 20);
    sample.report.sheets = makeSheetSet(sample.report.alignment, {}, {}, 20, SheetSettings{});
    QCOMPARE(sample.report.sheets->count(), 2);
    const WrittenPdf pdf = writePdf(sample.report);
    QCOMPARE(pdf.pages, pdf.returned);
    QCOMPARE(pdf.a3LandscapePages, 2);  // the sheets, on their paper
    QVERIFY(pdf.pages > 2);             // then the tables, on A4

    Report sheetsAlone(profile_samples::crest(), 0);
    sheetsAlone.report.curveTable = {};
    sheetsAlone.report.sheets = sample.report.sheets;
    const WrittenPdf alone = writePdf(sheetsAlone.report);
    QCOMPARE(alone.returned, 2);
    QCOMPARE(alone.a3LandscapePages, 2);

    // A printer keeps the sheets' paper for the whole job, tables included.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const WrittenPdf printed = writePdf(sample.report, Device::Printer);
    QCOMPARE(printed.pages, printed.returned);
    QVERIFY(printed.pages > 2);
    QCOMPARE(printed.a3LandscapePages, printed.pages);
}

QTEST_MAIN(TestProfileReport)
#include "tst_profile_report.moc"
