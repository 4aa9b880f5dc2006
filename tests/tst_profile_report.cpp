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
    QStringList mediaBoxes;    // each page's, in order
    QByteArray bytes;
};

enum class Device { PdfWriter, Printer, PdfWriterAt300Dpi };

WrittenPdf writePdf(const ProfileReport& report, Device device = Device::PdfWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    WrittenPdf written;
    if (device != Device::Printer) {
        QPdfWriter writer(path);
        if (device == Device::PdfWriterAt300Dpi)
            writer.setResolution(300);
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
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (auto it = mediaBox.globalMatch(text); it.hasNext();)
        written.mediaBoxes << it.next().captured(1).simplified();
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
    void printAndPdfPaginateAlike_data();
    void printAndPdfPaginateAlike();
    void onlyLaterPagesOfATableContinueIt();
};

void TestProfileReport::pdfHoldsEveryPageWithEmbeddedChinese()
{
    const Report sample(profile_samples::crest(), 20);
    const WrittenPdf pdf = writePdf(sample.report);
    QVERIFY(pdf.returned >= 3);  // drawing, curve table, station table
    QCOMPARE(pdf.pages, pdf.returned);
    // The Chinese face travels with the file as an embedded TrueType font.
    QVERIFY(pdf.bytes.contains("/FontFile2"));

    // One paper for the whole job, as a printer has it: A4 across, the
    // station table's pages included.
    Report withoutStations(profile_samples::crest(), 0);
    const WrittenPdf landscape = writePdf(withoutStations.report);
    QCOMPARE(landscape.landscapePages, landscape.pages);
    QCOMPARE(pdf.landscapePages, pdf.pages);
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
    QCOMPARE(tables.landscapePages, tables.pages);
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
    QVERIFY(pdf.pages > 2);  // the sheets, then the tables, all on the sheets' paper
    QCOMPARE(pdf.a3LandscapePages, pdf.pages);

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

void TestProfileReport::printAndPdfPaginateAlike_data()
{
    QTest::addColumn<int>("points");  // of the zigzag sample; 0: the crest
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("withSheets");
    QTest::addColumn<bool>("withDrawing");
    QTest::newRow("crest, drawing and both tables") << 0 << 20.0 << false << true;
    QTest::newRow("crest on its sheets, tables after") << 0 << 20.0 << true << true;
    QTest::newRow("3 km, station table of many pages") << 31 << 2.5 << false << true;
    QTest::newRow("3 km on sheets, station table of many pages") << 31 << 5.0 << true << true;
    QTest::newRow("tables alone") << 31 << 10.0 << false << false;
}

void TestProfileReport::printAndPdfPaginateAlike()
{
    QFETCH(int, points);
    QFETCH(double, interval);
    QFETCH(bool, withSheets);
    QFETCH(bool, withDrawing);
    Report sample(points == 0 ? profile_samples::crest() : profile_samples::zigzag(points), interval);
    if (withSheets)
        sample.report.sheets = makeSheetSet(sample.report.alignment, {}, {}, interval, SheetSettings{});
    if (!withDrawing)
        sample.report.alignment = nullptr;
    const auto planned = profileReportPages(sample.report);
    const WrittenPdf pdf = writePdf(sample.report);
    const WrittenPdf exported = writePdf(sample.report, Device::PdfWriterAt300Dpi);  // as 导出 PDF writes
    const WrittenPdf printed = writePdf(sample.report, Device::Printer);
    QVERIFY(pdf.pages > 1);
    QCOMPARE(pdf.returned, int(planned.size()));
    QCOMPARE(pdf.pages, pdf.returned);
    QCOMPARE(exported.pages, pdf.pages);
    QCOMPARE(printed.pages, pdf.pages);
    QCOMPARE(printed.returned, pdf.returned);
    // Page by page on the same paper.
    QCOMPARE(pdf.mediaBoxes.size(), pdf.pages);
    QCOMPARE(printed.mediaBoxes, pdf.mediaBoxes);
    QCOMPARE(exported.mediaBoxes, pdf.mediaBoxes);
}

void TestProfileReport::onlyLaterPagesOfATableContinueIt()
{
    // 1201 rows at 2.5 m: the station table runs over many pages.
    const Report sample(profile_samples::zigzag(31), 2.5);
    const auto pages = profileReportPages(sample.report);
    for (const QString& title : {QStringLiteral("纵坡、竖曲线表"), QStringLiteral("逐桩设计高程表")}) {
        QStringList notes;
        for (const ReportPageHeading& page : pages)
            if (page.title == title)
                notes << page.note;
        QVERIFY2(!notes.isEmpty(), qPrintable(title));
        QVERIFY2(!notes.front().contains("续"), qPrintable(notes.front()));
        for (int k = 1; k < notes.size(); ++k) {
            QCOMPARE(notes[k], QStringLiteral("续表（第 %1 页，共 %2 页）").arg(k + 1).arg(notes.size()));
        }
        if (title == QStringLiteral("逐桩设计高程表"))
            QVERIFY2(notes.size() > 2, qPrintable(QString::number(notes.size())));
    }
}

QTEST_MAIN(TestProfileReport)
#include "tst_profile_report.moc"
