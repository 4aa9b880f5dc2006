#include <QtTest>

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "support/background_work.h"
#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "ui/file_argument.h"
#include "ui/form1.h"
#include "ui/profile/points_model.h"
#include "ui/profile/profile_launcher.h"
#include "ui/profile/profile_window.h"

using talvenor::Form1;

// The program's file argument: which window a file opens in, and opening it there.
class TestFileArgument : public QObject {
    Q_OBJECT
private slots:
    void fileArgumentKind_data();
    void fileArgumentKind();
    void fileArgumentOpensWhereItBelongs();

private:
    QTemporaryDir dir_;
    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
};

void TestFileArgument::fileArgumentKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("alignment");
    QTest::newRow("case file as Save writes it") << "case.txt" << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875\r\n") << false;
    QTest::newRow("alignment CSV saved as .txt") << "road.txt" << QByteArray("0,10,0\n500,12,3000\n900,11,0\n") << true;
    QTest::newRow("alignment CSV with header") << "road.txt" << QByteArray("桩号,高程,半径\n0,10,0\n") << true;
    QTest::newRow(".csv") << "road.csv" << QByteArray("1000,100,2,-1,10\n") << true;
    QTest::newRow(".xml") << "road.XML" << QByteArray("<LandXML/>") << true;
    QTest::newRow("any other suffix") << "case.dat" << QByteArray("0,10,0\n") << false;
}

void TestFileArgument::fileArgumentKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, alignment);
    const QString path = dir_.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(talvenor::classifyFileArgument(path) == talvenor::FileArgumentKind::Alignment, alignment);
}

void TestFileArgument::fileArgumentOpensWhereItBelongs()
{
    const QString caseFile = dir_.filePath("one.txt"), roadFile = dir_.filePath("two.txt");
    for (const auto& [path, bytes] : {std::pair{caseFile, QByteArray("500,50,-1,1,10\r\n450\r\n50.5\r\n")},
                                      std::pair{roadFile, QByteArray("0,10,0\n500,12,3000\n900,11,0\n")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    FakeFileDialog fallback;
    FakeMessageBox boxes;
    {
        talvenor::PresetFileDialog dialog(caseFile);
        dialog.setFallback(&fallback);
        Form1 form(&dialog, &boxes);
        talvenor::openFileArgument(form, dialog, caseFile);
        QCOMPARE(form.findChild<QLineEdit*>("Text1")->text(), "500");
        QCOMPARE(form.findChild<QLineEdit*>("Text7")->text(), "50.5");
        QVERIFY(!form.profileLauncher().window());
        QVERIFY(fallback.asked.isEmpty());
    }
    {
        talvenor::PresetFileDialog dialog(roadFile);
        dialog.setFallback(&fallback);
        Form1 form(&dialog, &boxes);
        form.profileLauncher().setDialogs(&dialog_, &prompt_, &messages_);
        talvenor::openFileArgument(form, dialog, roadFile);
        QVERIFY(form.profileLauncher().window());
        QVERIFY(finishBackgroundWork(form.profileLauncher().window()->tasks()));
        QCOMPARE(form.profileLauncher().window()->pointsModel().pointCount(), 3);
        QCOMPARE(form.findChild<QLineEdit*>("Text1")->text(), "");
        // The main window's own Open then asks the user again.
        form.openFile();
        QCOMPARE(fallback.asked, QStringList{"open"});
    }
    QVERIFY(boxes.shown.isEmpty() && messages_.shown.isEmpty());
}

QTEST_MAIN(TestFileArgument)
#include "tst_file_argument.moc"
