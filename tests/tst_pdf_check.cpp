// The check of a finished PDF before it replaces a file: whole files pass,
// files cut short or shifted anywhere fail.
#include <QtTest>

#include "calc/sheet/sheet_set.h"
#include "files/pdf_check.h"
#include "files/sheet_pdf.h"
#include "support/sheet_sample.h"

using namespace talvenor;

class TestPdfCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFilesFail_data();
    void damagedFilesFail();

private:
    QByteArray pdf_;
};

void TestPdfCheck::initTestCase()
{
    const auto sample = sheet_sample::load(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples"));
    pdf_ = sheetsPdf(SheetSet(sample.source(), sheet_sample::settings()), QStringLiteral("纵断面设计图"));
    QVERIFY(pdf_.size() > 10000);
}

void TestPdfCheck::damagedFilesFail_data()
{
    QTest::addColumn<int>("at");      // where the damage is, in thousandths of the file
    QTest::addColumn<int>("removed");  // bytes taken out there
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<QString>("error");  // empty: the file passes
    QTest::newRow("whole") << 0 << 0 << QByteArray() << QString();
    QTest::newRow("blank lines after the end") << 1000 << 0 << QByteArray("\r\n\n") << QString();
    QTest::newRow("cut at half") << 500 << -1 << QByteArray() << QStringLiteral("缺少结尾");
    QTest::newRow("cut before its last line") << 999 << -1 << QByteArray() << QStringLiteral("缺少结尾");
    QTest::newRow("a page's drawing cut short") << 300 << 100 << QByteArray() << QStringLiteral("交叉引用表的位置不对");
    QTest::newRow("a byte too many early on") << 100 << 0 << QByteArray(" ") << QStringLiteral("交叉引用表的位置不对");
    QTest::newRow("no header") << 0 << 5 << QByteArray() << QStringLiteral("缺少文件头");
    // The table where it says, its objects not: an object's header overwritten.
    QTest::newRow("an object moved") << -1 << 3 << QByteArray("xyz") << QStringLiteral("不在所记的位置");
}

void TestPdfCheck::damagedFilesFail()
{
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QByteArray, inserted);
    QFETCH(QString, error);
    QByteArray bytes = pdf_;
    // -1: at the keyword of the third object.
    const qsizetype where = at >= 0 ? bytes.size() * at / 1000 : bytes.indexOf("\n3 0 obj") + 5;
    if (removed < 0)
        bytes.truncate(where);
    else
        bytes.remove(where, removed).insert(where, inserted);
    QString reason;
    QCOMPARE(checkPdf(bytes, &reason), error.isEmpty());
    QVERIFY2(reason.contains(error), qPrintable(reason));
}

QTEST_MAIN(TestPdfCheck)
#include "tst_pdf_check.moc"
