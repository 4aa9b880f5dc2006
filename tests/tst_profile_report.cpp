#include <QtTest>

#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "calc/job.h"
#include "calc/report_tables.h"
#include "calc/sheet/sheet_set.h"
#include "support/profile_samples.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::SheetPaper)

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

// Paper across, in PDF points: the ISO sizes in millimetres at 72 points an inch.
QSizeF paperPoints(SheetPaper paper)
{
    const QSizeF mm = paper == SheetPaper::A4 ? QSizeF(297, 210)
                      : paper == SheetPaper::A3 ? QSizeF(420, 297)
                                                : QSizeF(841, 594);
    return mm * 72 / 25.4;
}

// Whether a MediaBox ("0 0 w h") is the given paper across.
bool isPaper(const QString& mediaBox, SheetPaper paper)
{
    const QStringList figures = mediaBox.split(QLatin1Char(' '));
    const QSizeF expected = paperPoints(paper);
    return figures.size() == 4 && std::abs(figures[2].toDouble() - expected.width()) < 0.5
           && std::abs(figures[3].toDouble() - expected.height()) < 0.5;
}

// A report with the curve table and, at `interval` (0 for none), the station table.
struct Report {
    std::shared_ptr<const VerticalAlignment> alignment;
    ProfileReport report;
    Report(VerticalAlignment a, double interval) : alignment(std::make_shared<const VerticalAlignment>(std::move(a)))
    {
        report.curveTable = curveTableReport(*alignment);
        if (interval > 0) {
            StationTableOptions options;
            options.interval = interval;
            report.stationTable = stationTableReport(*alignment, buildStationTable(*alignment, options), nullptr);
        }
        report.fileName = QStringLiteral("/tmp/某路纵断面.csv");
    }
    // The profile sheets, as the window gives them, on `paper` at 1:scale.
    void addSheets(SheetPaper paper = SheetPaper::A3, double scale = 2000)
    {
        SheetSettings settings;
        settings.paper = paper;
        settings.horizontalScale = scale;
        report.sheets = makeSheetSet(alignment, {}, {}, {}, 20, settings);
    }
};

}  // namespace

class TestProfileReport : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsEveryPageWithEmbeddedChinese();
    void everySheetIsAPageOfItsPaper_data();
    void everySheetIsAPageOfItsPaper();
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
    Report sample(profile_samples::crest(), 20);
    sample.addSheets();
    const WrittenPdf pdf = writePdf(sample.report);
    QVERIFY(pdf.returned >= 4);  // two sheets, the curve table, the station table
    QCOMPARE(pdf.pages, pdf.returned);
    // The Chinese face travels with the file as an embedded TrueType font.
    QVERIFY(pdf.bytes.contains("/FontFile2"));

    // Tables without sheets: one paper for the whole job, as a printer has
    // it, A4 across, the station table's pages included.
    const Report tables(profile_samples::crest(), 20);
    const Report withoutStations(profile_samples::crest(), 0);
    const WrittenPdf allTables = writePdf(tables.report);
    const WrittenPdf curveTable = writePdf(withoutStations.report);
    QCOMPARE(curveTable.landscapePages, curveTable.pages);
    QCOMPARE(allTables.landscapePages, allTables.pages);
    QVERIFY(allTables.pages > curveTable.pages);
    QVERIFY(allTables.bytes.contains("/FontFile2"));
}

void TestProfileReport::everySheetIsAPageOfItsPaper_data()
{
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("sheets");
    // The crest runs 1100 m from K1+500. A full sheet covers 450 m on A4 at
    // 1:2000, 700 m on A3 at 1:2000 and 350 m at 1:1000, 1400 m on A1.
    QTest::newRow("A4 at 1:2000") << SheetPaper::A4 << 2000.0 << 3;  // 450 + 450 + 200
    QTest::newRow("A3 at 1:2000") << SheetPaper::A3 << 2000.0 << 2;  // 700 + 400
    QTest::newRow("A3 at 1:1000") << SheetPaper::A3 << 1000.0 << 4;  // 3 x 350 + 50
    QTest::newRow("A1 at 1:2000") << SheetPaper::A1 << 2000.0 << 1;
}

void TestProfileReport::everySheetIsAPageOfItsPaper()
{
    QFETCH(SheetPaper, paper);
    QFETCH(double, scale);
    QFETCH(int, sheets);
    Report sample(profile_samples::crest(), 0);
    sample.report.curveTable = {};
    sample.addSheets(paper, scale);
    const WrittenPdf alone = writePdf(sample.report);
    QCOMPARE(alone.returned, sheets);
    QCOMPARE(alone.pages, sheets);
    QCOMPARE(alone.mediaBoxes.size(), sheets);
    for (const QString& box : alone.mediaBoxes)
        QVERIFY2(isPaper(box, paper), qPrintable(box));

    // The tables follow on the same paper.
    sample.report.curveTable = curveTableReport(*sample.alignment);
    const WrittenPdf withTable = writePdf(sample.report);
    QCOMPARE(withTable.pages, withTable.returned);
    QVERIFY(withTable.pages > sheets);
    for (const QString& box : withTable.mediaBoxes)
        QVERIFY2(isPaper(box, paper), qPrintable(box));
}

void TestProfileReport::pagesGrowWithTheStationTable()
{
    // Every curve end and high or low point falls on a multiple of 5 m here,
    // so the rows are the multiples alone: 301, 601 and 1201.
    int fixedPages = 0;
    std::vector<int> tablePages;
    for (double interval : {0.0, 10.0, 5.0, 2.5}) {
        Report sample(profile_samples::zigzag(31), interval);
        sample.addSheets();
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
    // Without sheets nothing of the profile is printed: the tables alone.
    const Report sample(profile_samples::crest(), 20);
    const WrittenPdf tables = writePdf(sample.report);
    QCOMPARE(tables.pages, tables.returned);
    QCOMPARE(tables.landscapePages, tables.pages);
    QVERIFY(tables.returned >= 2);
    const auto pages = profileReportPages(sample.report);
    QCOMPARE(int(pages.size()), tables.returned);
    QCOMPARE(pages.front().title, QStringLiteral("纵坡、竖曲线表"));
    for (const ReportPageHeading& page : pages) {
        QVERIFY2(page.title == QStringLiteral("纵坡、竖曲线表") || page.title == QStringLiteral("逐桩设计高程表"),
                 qPrintable(page.title));
    }

    ProfileReport nothing;
    QCOMPARE(writePdf(nothing).returned, 0);
}

void TestProfileReport::printerPagesAreAllLandscape()
{
    // A printer cannot turn pages within a job: the whole report, and the
    // preview drawn through the same printer, is landscape (here the tables
    // alone, on A4; the sheets' paper is checked with them).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const Report sample(profile_samples::crest(), 20);
    const WrittenPdf printed = writePdf(sample.report, Device::Printer);
    QVERIFY(printed.returned >= 2);
    QCOMPARE(printed.pages, printed.returned);
    QCOMPARE(printed.landscapePages, printed.pages);
}

void TestProfileReport::sheetsComeFirstOnTheirPaper()
{
    // The crest, K1+500 to K2+600: two A3 sheets at 1:2000 (700 m, then the rest).
    Report sample(profile_samples::crest(), 20);
    sample.addSheets();
    QCOMPARE(sample.report.sheets->count(), 2);
    const WrittenPdf pdf = writePdf(sample.report);
    QCOMPARE(pdf.pages, pdf.returned);
    QVERIFY(pdf.pages > 2);  // the sheets, then the tables, all on the sheets' paper
    QCOMPARE(pdf.a3LandscapePages, pdf.pages);
    // The order: the two sheets, the curve table, the station table.
    const auto pages = profileReportPages(sample.report);
    QCOMPARE(int(pages.size()), pdf.pages);
    QStringList titles;
    for (const ReportPageHeading& page : pages)
        titles << page.title;
    QStringList expected{QStringLiteral("纵断面设计图"), QStringLiteral("纵断面设计图"), QStringLiteral("纵坡、竖曲线表")};
    while (expected.size() < titles.size())
        expected << QStringLiteral("逐桩设计高程表");
    QCOMPARE(titles, expected);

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
    QTest::addColumn<SheetPaper>("paper");
    QTest::newRow("crest on A4 sheets, both tables") << 0 << 20.0 << true << SheetPaper::A4;
    QTest::newRow("crest on its sheets, tables after") << 0 << 20.0 << true << SheetPaper::A3;
    QTest::newRow("3 km on A1 sheets, station table of many pages") << 31 << 2.5 << true << SheetPaper::A1;
    QTest::newRow("3 km on sheets, station table of many pages") << 31 << 5.0 << true << SheetPaper::A3;
    QTest::newRow("tables alone") << 31 << 10.0 << false << SheetPaper::A4;
}

void TestProfileReport::printAndPdfPaginateAlike()
{
    QFETCH(int, points);
    QFETCH(double, interval);
    QFETCH(bool, withSheets);
    QFETCH(SheetPaper, paper);
    Report sample(points == 0 ? profile_samples::crest() : profile_samples::zigzag(points), interval);
    if (withSheets)
        sample.addSheets(paper);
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
    for (const QString& box : pdf.mediaBoxes)
        QVERIFY2(isPaper(box, withSheets ? paper : SheetPaper::A4), qPrintable(box));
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
