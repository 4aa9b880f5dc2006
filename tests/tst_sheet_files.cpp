// The profile sheets as files: the PDF's text (Chinese included) read back by
// poppler's pdftotext, its scale measured on the page rendered by pdftoppm,
// and the DXF texts' escapes. The DXF file itself is read back by ezdxf
// (tests/dxf/check_sheet_dxf.py).
#include <QtTest>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

#include "files/sheet_dxf.h"
#include "files/sheet_pdf.h"
#include "support/scratch_files.h"
#include "support/sheet_sample.h"

using namespace talvenor;

namespace {

// Runs a tool to its end; its standard output, or a failed test.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The value of the first group `code` after the group (0, `entity`) with
// (2 or none, `name`) in a DXF file's text: a record's field.
QString dxfField(const QByteArray& dxf, const QString& entity, const QString& name, int code)
{
    const QStringList lines = QString::fromLatin1(dxf).split(QLatin1Char('\n'));
    bool inside = false;
    for (qsizetype k = 0; k + 1 < lines.size(); k += 2) {
        const int group = lines[k].trimmed().toInt();
        const QString value = lines[k + 1];
        if (group == 0)
            inside = value == entity && name.isEmpty();
        else if (group == 2 && value == entity)
            continue;
        if (group == 2 && !name.isEmpty() && !inside && value == name && k >= 2)
            inside = true;
        else if (inside && group == code)
            return value;
    }
    return QStringLiteral("<none>");
}

// Files beyond this size cannot be written while it holds: the file
// system's own "no room" as any user sees it. SIGXFSZ, which the kernel
// sends with it, is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
    bool set_ = false;
};

}  // namespace

class TestSheetFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfTextIsSearchable();
    void pdfIsTrueToScale_data();
    void pdfIsTrueToScale();
    void pdfWithoutSheets();
    void dxfTextEscapes_data();
    void dxfTextEscapes();
    void dxfTextStyle_data();
    void dxfTextStyle();
    void filesReplacedWhole();
    void dxfThatCannotBeWrittenWhole();
    void pdfInTheSheetsFace();

private:
    QTemporaryDir dir_;
    std::optional<sheet_sample::Sample> sample_;
    QString pdfPath_;
};

void TestSheetFiles::initTestCase()
{
    QVERIFY(dir_.isValid());
    sample_ = sheet_sample::load(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples"));
    const SheetSet sheets(sample_->source(), sheet_sample::settings());
    pdfPath_ = dir_.filePath(QStringLiteral("sheets.pdf"));
    QString error;
    QVERIFY2(writeSheetsPdf(sheets, QStringLiteral("纵断面设计图"), pdfPath_, &error), qPrintable(error));
}

void TestSheetFiles::pdfTextIsSearchable()
{
    // pdftotext keeps no blanks between Chinese and figures: compared without any.
    QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdfPath_, QStringLiteral("-")}));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY(!text.isEmpty());
    // One page per sheet: 5.15 km at 1:2000 on A3 is eight sheets (700 m each).
    QCOMPARE(text.count(QStringLiteral("纵断面设计图")), 8);
    for (const QString& expected :
         {QStringLiteral("某某至某某公路改建工程"), QStringLiteral("S3-5"), QStringLiteral("横 1:2000"),
          QStringLiteral("竖 1:200"), QStringLiteral("里程桩号"), QStringLiteral("设计高程"),
          QStringLiteral("R=8000"), QStringLiteral("T=140.000"), QStringLiteral("石门河中桥"),
          QStringLiteral("K3+720"), QStringLiteral("163.320"), QStringLiteral("2.100%"),
          QStringLiteral("强风化砂岩"), QStringLiteral("第 8 页")})
        QVERIFY2(text.contains(QString(expected).remove(QLatin1Char(' '))), qPrintable(expected));
}

void TestSheetFiles::pdfIsTrueToScale_data()
{
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<double>("width");   // mm
    QTest::addColumn<double>("margin");  // mm
    QTest::newRow("A4") << SheetPaper::A4 << 297.0 << 5.0;
    QTest::newRow("A3") << SheetPaper::A3 << 420.0 << 5.0;
}

void TestSheetFiles::pdfIsTrueToScale()
{
    QFETCH(SheetPaper, paper);
    QFETCH(double, width);
    QFETCH(double, margin);
    SheetSettings settings = sheet_sample::settings();
    settings.paper = paper;
    const SheetSet sheets(sample_->source(), settings);
    const QString path = dir_.filePath(QStringLiteral("scale.pdf"));
    QString error;
    QVERIFY2(writeSheetsPdf(sheets, QString(), path, &error), qPrintable(error));

    // Rendered at 254 dpi, 10 pixels to the millimetre.
    const QString prefix = dir_.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("254"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), path, prefix});
    const QImage page(prefix + QStringLiteral(".pgm"));
    QVERIFY(!page.isNull());
    // The page is the paper to a whole point (0.35 mm).
    QCOMPARE_LE(std::abs(page.width() - width * 10), 3.6);

    // The frame's left and right edges: the outermost columns dark over most
    // of the height, between the paper's edge and its margins.
    auto darkShare = [&](int x) {
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            dark += qGray(page.pixel(x, y)) < 128;
        return double(dark) / page.height();
    };
    int left = -1, right = -1;
    for (int x = 100; x < page.width() / 2 && left < 0; ++x)
        if (darkShare(x) > 0.9)
            left = x;
    for (int x = page.width() - 20; x > page.width() / 2 && right < 0; --x)
        if (darkShare(x) > 0.9)
            right = x;
    // The frame's 0.5 mm line is five columns wide; its middle is where it is drawn.
    QVERIFY(left > 0 && right > 0);
    const double leftMm = (left + 2.5) / 10;
    const double rightMm = (right - 2.5 + 1) / 10;
    QCOMPARE_LT(std::abs(leftMm - 25), 0.2);
    QCOMPARE_LT(std::abs(rightMm - (width - margin)), 0.2);
    QCOMPARE_LT(std::abs((rightMm - leftMm) - (width - margin - 25)), 0.2);
}

void TestSheetFiles::pdfWithoutSheets()
{
    // Without an alignment there is nothing to draw: no file, a reason.
    const SheetSet nothing(SheetSource{}, SheetSettings{});
    QCOMPARE(nothing.count(), 0);
    const QString path = dir_.filePath(QStringLiteral("none.pdf"));
    QString error;
    QVERIFY(!writeSheetsPdf(nothing, QString(), path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!writeSheetsDxf(nothing, dir_.filePath(QStringLiteral("none.dxf")), &error));
}

void TestSheetFiles::dxfTextEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("ASCII") << QStringLiteral("K3+720.000 R=8000") << QByteArray("K3+720.000 R=8000");
    QTest::newRow("Chinese") << QStringLiteral("桥梁") << QByteArray("\\U+6865\\U+6881");
    QTest::newRow("mixed") << QStringLiteral("1-4×2 m") << QByteArray("1-4\\U+00D7""2 m");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\U+005Cb");
    QTest::newRow("control and beyond the plane") << QStringLiteral("a\tb\U0001F600") << QByteArray("a?b?");
}

void TestSheetFiles::dxfTextEscapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QCOMPARE(QByteArray::fromStdString(dxfText(text.toStdString())), written);
}

void TestSheetFiles::dxfTextStyle_data()
{
    QTest::addColumn<bool>("shx");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("bigFont");
    QTest::addColumn<QString>("width");
    // 仿宋 TrueType narrowed to 0.7, or the national standard's SHX pair, narrow of their own.
    QTest::newRow("仿宋 TrueType") << false << "FANGSONG" << "simfang.ttf" << "" << "0.7";
    QTest::newRow("gbenor and gbcbig") << true << "GB_SHX" << "gbenor.shx" << "gbcbig.shx" << "1.0";
}

void TestSheetFiles::dxfTextStyle()
{
    QFETCH(bool, shx);
    QFETCH(QString, style);
    QFETCH(QString, font);
    QFETCH(QString, bigFont);
    QFETCH(QString, width);
    SheetSettings settings = sheet_sample::settings();
    settings.dxfShxFonts = shx;
    const SheetSet sheets(sample_->source(), settings);
    QString error;
    const QByteArray dxf = sheetsDxf(sheets, &error);
    QVERIFY2(!dxf.isEmpty(), qPrintable(error));
    QCOMPARE(dxfField(dxf, QStringLiteral("STYLE"), style, 3), font);
    QCOMPARE(dxfField(dxf, QStringLiteral("STYLE"), style, 4), bigFont);
    QCOMPARE(dxfField(dxf, QStringLiteral("STYLE"), style, 41), width);
    // Every text in the style, at its width; the header names it the default.
    QCOMPARE(dxf.count(("  7\n" + style + "\n").toLatin1()), dxf.count("\nTEXT\n  5\n") + 1);
    QCOMPARE(dxfField(dxf, QStringLiteral("TEXT"), QString(), 41), width);
}

void TestSheetFiles::filesReplacedWhole()
{
    // A path that cannot be written leaves no file and says why.
    const SheetSet sheets(sample_->source(), sheet_sample::settings());
    const QString missing = dir_.filePath(QStringLiteral("no/such/folder/sheets.dxf"));
    QString error;
    QVERIFY(!writeSheetsDxf(sheets, missing, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(missing));
    // A DXF file that is wholly there: it ends with the end-of-file marker.
    const QString path = dir_.filePath(QStringLiteral("sheets.dxf"));
    QVERIFY2(writeSheetsDxf(sheets, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().trimmed().endsWith("EOF"));
}

void TestSheetFiles::dxfThatCannotBeWrittenWhole()
{
    // The sample's DXF is some 600 kB. With files limited to 200 kB the
    // write fails part way: the old file stays as it was, nothing is left
    // beside it, and the reason says so.
    const SheetSet sheets(sample_->source(), sheet_sample::settings());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheets.dxf"));
    writeFileBytes(path, "an older drawing\n");
    QString error;
    {
        const FileSizeLimit limit(200 * 1024);
        QVERIFY(limit.set());
        QVERIFY(!writeSheetsDxf(sheets, path, &error));
    }
    QVERIFY2(error.startsWith(QStringLiteral("写入失败")), qPrintable(error));
    QCOMPARE(fileBytes(path), QByteArray("an older drawing\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sheets.dxf")});

    // The system's temporary folder is not used at all: one that cannot be
    // written to changes nothing.
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.filePath(QStringLiteral("no such folder")).toLocal8Bit());
    const bool written = writeSheetsDxf(sheets, path, &error);
    qputenv("TMPDIR", temporary);
    QVERIFY2(written, qPrintable(error));
    QVERIFY(fileBytes(path).endsWith("  0\nEOF\n"));
    QCOMPARE(fileBytes(path), sheetsDxf(sheets, &error));
}

void TestSheetFiles::pdfInTheSheetsFace()
{
    // Every text of the PDF in the sheet's own 仿宋, embedded: pdffonts lists
    // its fonts, one a line after two of headings.
    const QStringList fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdfPath_})).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fonts.size(), 1);
    QVERIFY2(fonts[0].startsWith(QStringLiteral("TalvenorFang")), qPrintable(fonts[0]));
    QVERIFY2(fonts[0].contains(QStringLiteral(" yes ")), qPrintable(fonts[0]));  // embedded
}

QTEST_MAIN(TestSheetFiles)
#include "tst_sheet_files.moc"
