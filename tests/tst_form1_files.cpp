#include <QtTest>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/fake_dialogs.h"
#include "support/fixtures.h"
#include "ui/file_commands.h"
#include "ui/form1.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translation.h"

#include <QDialogButtonBox>

using talvenor::Form1;
using talvenor::QtDialogs;

class TestForm1Files : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typicalUseSavesAndNamesTheFile();
    void openFillsInputsAndLastElevation();
    void failedOpenLeavesTheWindowAlone();
    void foreignFileIsShownButSaveAsks();
    void dialogSetUp_data();
    void dialogSetUp();
    void qtDialogsSpeakChinese();

private:
    QLineEdit* field(const QString& name) const { return window_->findChild<QLineEdit*>(name); }
    void click(const char* button) { QTest::mouseClick(window_->findChild<QPushButton*>(button), Qt::LeftButton); }
    void type(const QStringList& texts)
    {
        for (int k = 0; k < texts.size(); ++k)
            field(kInputFieldNames[k])->setText(texts[k]);
    }

    QTemporaryDir dir_;
    FakeFileDialog dialog_;
    FakeMessageBox messages_;
    std::unique_ptr<Form1> window_;
};

void TestForm1Files::init()
{
    dialog_ = {};
    messages_ = {};
    window_ = std::make_unique<Form1>(&dialog_, &messages_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestForm1Files::cleanup()
{
    window_.reset();
}

void TestForm1Files::typicalUseSavesAndNamesTheFile()
{
    type({"1000", "100", "2", "-1", "10", "1100"});
    QTest::keyClick(field("Text6"), Qt::Key_Return);
    const QString file = dir_.filePath("crest.txt");
    dialog_.answers << file;
    click("simsave");
    QCOMPARE(window_->windowTitle(), "Talvenor---" + QDir::toNativeSeparators(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n"));
}

void TestForm1Files::openFillsInputsAndLastElevation()
{
    type({"500", "50", "-1", "1", "10", "450"});
    window_->calculate();
    const QString file = dir_.filePath("case.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("1000,100,2,-1,10\r\n1100\r\n98.875\r\n");
    out.close();

    dialog_.answers << file;
    click("OpenFile");
    const QStringList shown{field("Text1")->text(), field("Text2")->text(), field("Text3")->text(),
                            field("Text4")->text(), field("Text5")->text(), field("Text6")->text(),
                            field("Text7")->text()};
    QCOMPARE(shown, (QStringList{"1000", "100", "2", "-1", "10", "1100", "98.875"}));
    QVERIFY(field("Text8")->text().isEmpty());
    QVERIFY(field("Text9")->text().isEmpty());
    QVERIFY(field("Text10")->text().isEmpty());
    // Opening never calculates: the caption is the earlier sag's.
    QCOMPARE(window_->findChild<QLabel*>("Label9")->text(), QString::fromUtf8("凹      型"));
    QCOMPARE(window_->windowTitle(), "Talvenor---" + QDir::toNativeSeparators(file));
}

void TestForm1Files::failedOpenLeavesTheWindowAlone()
{
    type({"500", "50", "-1", "1", "10", "450"});
    dialog_.answers << dir_.filePath("absent.txt");
    click("OpenFile");
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(field("Text1")->text(), QString("500"));
    QCOMPARE(window_->windowTitle(), QString("Talvenor"));
}

// A spreadsheet export fills the fields but stays no case file: the title
// keeps naming none, and 保 存 asks rather than overwriting the export.
void TestForm1Files::foreignFileIsShownButSaveAsks()
{
    const QByteArray rows = thousandRowCsv();
    const QString csv = dir_.filePath("survey.csv");
    QFile out(csv);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(rows), rows.size());
    out.close();

    dialog_.answers << csv;
    click("OpenFile");
    QCOMPARE(field("Text1")->text(), QString("chainage"));
    QCOMPARE(field("Text3")->text(), QString("1000"));
    QCOMPARE(window_->windowTitle(), QString("Talvenor"));
    QCOMPARE(messages_.notes.size(), 1);
    QVERIFY(messages_.shown.isEmpty());

    dialog_.answers << "";
    click("simsave");
    QCOMPARE(dialog_.asked, (QStringList{"open", "save"}));
    QFile in(csv);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), rows);
}

void TestForm1Files::dialogSetUp_data()
{
    QTest::addColumn<QtDialogs::Purpose>("purpose");
    QTest::newRow("open") << QtDialogs::Purpose::Open;
    QTest::newRow("save") << QtDialogs::Purpose::Save;
}

void TestForm1Files::dialogSetUp()
{
    QFETCH(QtDialogs::Purpose, purpose);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QtDialogs::configure(dialog, purpose, talvenor::FileCommands::dialogChoice(dir_.path()));
    QCOMPARE(dialog.directory().absolutePath(), QDir(dir_.path()).absolutePath());
    const QStringList filters = dialog.nameFilters();
    QCOMPARE(filters.size(), 2);
    // "All Files(*.*)" lists every file, names without a dot too.
    QVERIFY(filters[0].startsWith("All Files(*.*)"));
    QVERIFY(filters[0].endsWith("(*)"));
    QVERIFY(filters[1].startsWith("Text"));
    QVERIFY(filters[1].endsWith("(*.txt)"));
    QVERIFY(dialog.selectedNameFilter().startsWith("Text"));  // the text-file entry, preselected
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    QVERIFY(dialog.selectedFiles().value(0, dir_.path()).startsWith(QDir(dir_.path()).absolutePath()));
    if (purpose == QtDialogs::Purpose::Save) {
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.defaultSuffix(), QString("txt"));
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    } else {
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    }
}

void TestForm1Files::qtDialogsSpeakChinese()
{
    QVERIFY(talvenor::installQtChineseTranslation());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8("确定"));
}

QTEST_MAIN(TestForm1Files)
#include "tst_form1_files.moc"
