#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include "calc/station_text.h"
#include "files/table_export.h"
#include "files/xlsx_check.h"
#include "support/zip_archive.h"

using namespace talvenor;

namespace {

ReportTable sampleTable()
{
    ReportTable table;
    table.header = {"桩号", "设计高程", "备注"};
    table.rows.push_back({std::string("K5+030.000"), Fixed3::fromThousandths(427680), std::string("变坡点")});
    table.rows.push_back({std::string("K5,100"), roundedDecimal(-0.0001), std::string("说\"明\"")});
    table.rows.push_back({std::string("K5+200.000"), std::monostate(), std::monostate()});
    return table;
}

}  // namespace

class TestTableExport : public QObject {
    Q_OBJECT

private slots:
    void csvBytes_data();
    void csvBytes();
    void csvFiguresAreTheirThousandths();
    void xlsxHoldsTheCells();
    void xlsxHoldsTheDecimalShown();
    void xlsxReplacesAnOldFile();
    void xlsxFailuresLeaveNothing_data();
    void xlsxFailuresLeaveNothing();
    void workbookCheckFindsWhatAFullDiskLeaves_data();
    void workbookCheckFindsWhatAFullDiskLeaves();
};

void TestTableExport::csvBytes_data()
{
    QTest::addColumn<bool>("withBom");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray body = "桩号,设计高程,备注\r\n"
                            "K5+030.000,427.680,变坡点\r\n"
                            "\"K5,100\",0.000,\"说\"\"明\"\"\"\r\n"
                            "K5+200.000,,\r\n";
    QTest::newRow("file, with BOM") << true << QByteArray("\xEF\xBB\xBF" + body);
    QTest::newRow("standard output, without") << false << body;
}

void TestTableExport::csvBytes()
{
    QFETCH(bool, withBom);
    QFETCH(QByteArray, expected);
    QCOMPARE(tableCsv(sampleTable(), withBom), expected);
}

// Figures are written from their thousandths: a sign only when not zero, a
// leading zero, three decimals, "溢出" for an overflow.
void TestTableExport::csvFiguresAreTheirThousandths()
{
    std::vector<qint64> thousandths{0, 1, -1, 999, -999, 1000, -1000, 427680, -5, Fixed3::kMaxThousandths,
                                    -Fixed3::kMaxThousandths};
    QRandomGenerator random(11);
    for (int k = 0; k < 20000; ++k) {
        const qint64 magnitude = qint64(random.generate64() >> (2 + random.bounded(60)));
        thousandths.push_back(random.bounded(2) ? -magnitude : magnitude);
    }
    ReportTable table;
    table.header = {"x"};
    QByteArray expected = "x\r\n";
    for (qint64 t : thousandths) {
        table.rows.push_back({Fixed3::fromThousandths(t)});
        const quint64 m = t < 0 ? quint64(-t) : quint64(t);
        expected += (t < 0 ? "-" : "") + QByteArray::number(m / 1000) + "."
                    + QByteArray::number(m % 1000).rightJustified(3, '0') + "\r\n";
    }
    table.rows.push_back({Fixed3::overflow()});
    expected += "溢出\r\n";
    table.rows.push_back({Fixed3::fromThousandths(Fixed3::kMaxThousandths + 1)});
    expected += "溢出\r\n";
    QCOMPARE(tableCsv(table, false), expected);
}

// A cell holds the decimal shown, whose shortest text is that decimal: never
// the binary neighbour of a rounded value, never a negative zero.
void TestTableExport::xlsxHoldsTheDecimalShown()
{
    ReportTable table;
    table.header = {"x"};
    for (double computed : {2.069999999999993, -0.0001, 0.1 + 0.2, 178.9595})
        table.rows.push_back({roundedDecimal(computed)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    QString error;
    QVERIFY2(writeTableXlsx(table, QStringLiteral("x"), path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sheet = zipMember(file.readAll(), "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.contains("<c r=\"A2\" s=\"2\"><v>2.07</v></c>"), sheet.constData());
    QVERIFY2(sheet.contains("<c r=\"A3\" s=\"2\"><v>0</v></c>"), sheet.constData());
    QVERIFY2(sheet.contains("<c r=\"A4\" s=\"2\"><v>0.3</v></c>"), sheet.constData());
    QVERIFY2(sheet.contains("<c r=\"A5\" s=\"2\"><v>178.96</v></c>"), sheet.constData());
}

void TestTableExport::xlsxHoldsTheCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("表.xlsx"));
    QString error;
    QVERIFY2(writeTableXlsx(sampleTable(), QStringLiteral("逐桩设计高程表"), path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray zip = file.readAll();
    QVERIFY(zip.startsWith("PK\x03\x04"));

    const QByteArray sheet = zipMember(zip, "xl/worksheets/sheet1.xml");
    QVERIFY(!sheet.isEmpty());
    QVERIFY2(sheet.contains("<c r=\"B2\" s=\"2\"><v>427.68</v></c>"), sheet.constData());
    // Texts stand in their cells (rows are written as they come), the header bold.
    QVERIFY2(sheet.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>桩号</t></is></c>"), sheet.constData());
    QVERIFY2(sheet.contains("<t>K5+030.000</t>"), sheet.constData());
    QVERIFY(!sheet.contains("r=\"B4\""));  // an empty cell stays empty
    const QByteArray styles = zipMember(zip, "xl/styles.xml");
    QVERIFY(styles.contains("formatCode=\"0.000\""));
    QVERIFY(styles.contains("<b/>"));
    QVERIFY(zipMember(zip, "xl/workbook.xml").contains("name=\"逐桩设计高程表\""));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("表.xlsx")});
}

void TestTableExport::xlsxReplacesAnOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    QString error;
    QVERIFY2(writeTableXlsx(sampleTable(), QStringLiteral("a:b"), path, &error), qPrintable(error));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().startsWith("PK"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.xlsx")});
}

void TestTableExport::xlsxFailuresLeaveNothing_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder missing") << QStringLiteral("missing/t.xlsx");
    QTest::newRow("target is a folder") << QStringLiteral("folder.xlsx");
}

void TestTableExport::xlsxFailuresLeaveNothing()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    QString error;
    QVERIFY(!writeTableXlsx(sampleTable(), QStringLiteral("s"), dir.filePath(relativePath), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("folder.xlsx")});
}

// What a library that does not notice a full disk leaves behind: a sheet
// cut short, a part missing, a damaged member, an archive cut short. Each
// is refused; the same members stored again whole pass.
void TestTableExport::workbookCheckFindsWhatAFullDiskLeaves_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("reason");  // empty: passes
    QTest::newRow("as written") << "none" << 4 << QString();
    QTest::newRow("stored again whole") << "restored" << 4 << QString();
    QTest::newRow("a row more expected than written") << "none" << 5 << QStringLiteral("工作表有 4 行，应有 5 行");
    QTest::newRow("sheet cut in the middle of a row") << "cut in a row" << 4 << QStringLiteral("工作表没有写完");
    QTest::newRow("sheet cut after a row") << "cut after a row" << 4 << QStringLiteral("工作表没有写完");
    QTest::newRow("a part missing") << "no styles" << 4 << QStringLiteral("缺少 xl/styles.xml");
    QTest::newRow("a changed byte") << "changed byte" << 4 << QStringLiteral("xl/worksheets/sheet1.xml 已损坏");
    QTest::newRow("archive cut short") << "cut archive" << 4 << QStringLiteral("没有压缩包目录");
    QTest::newRow("empty file") << "empty" << 4 << QStringLiteral("文件过短");
}

void TestTableExport::workbookCheckFindsWhatAFullDiskLeaves()
{
    QFETCH(QString, damage);
    QFETCH(int, rows);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    QString error;
    QVERIFY2(writeTableXlsx(sampleTable(), QStringLiteral("s"), path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(sheetRows(written).rows, 4);  // the header and three rows, by the test's own reading

    QList<QPair<QByteArray, QByteArray>> members;
    for (const QByteArray& name : zipMemberNames(written))
        members << qMakePair(name, zipMember(written, name));
    auto sheet = [&]() -> QByteArray& {
        for (auto& member : members)
            if (member.first == "xl/worksheets/sheet1.xml")
                return member.second;
        return members.first().second;
    };
    QByteArray bytes = written;
    if (damage == "restored") {
        bytes = storedZip(members);
    } else if (damage == "cut in a row") {
        sheet().truncate(sheet().lastIndexOf("<row ") + 20);
        bytes = storedZip(members);
    } else if (damage == "cut after a row") {
        sheet().truncate(sheet().indexOf("</row>") + 6);
        bytes = storedZip(members);
    } else if (damage == "no styles") {
        members.removeIf([](const auto& member) { return member.first == "xl/styles.xml"; });
        bytes = storedZip(members);
    } else if (damage == "changed byte") {
        sheet()[sheet().indexOf("427.68")] = '5';
        bytes = storedZip(members);
        const QByteArray intact = storedZip(members);
        bytes.replace("527.68", "427.68");  // the content as written, under the CRC of the changed one
        QVERIFY(bytes != intact);
    } else if (damage == "cut archive") {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == "empty") {
        bytes.clear();
    }
    const bool passed = checkWorkbook(bytes, std::size_t(rows), &error);
    QCOMPARE(passed, reason.isEmpty());
    if (!passed)
        QVERIFY2(error.contains(reason), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_table_export.moc"
