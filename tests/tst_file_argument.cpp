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
#include "ui/profile/job_document.h"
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
    void programArguments_data();
    void programArguments();
    void programStartsInTheWindowAsked_data();
    void programStartsInTheWindowAsked();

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

void TestFileArgument::programArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("problem");  // a part of it; empty for none
    QTest::newRow("nothing") << QStringList{} << false << "" << false << "";
    QTest::newRow("a file") << QStringList{"road.xml"} << false << "road.xml" << false << "";
    QTest::newRow("--profile") << QStringList{"--profile"} << true << "" << false << "";
    QTest::newRow("--profile FILE") << QStringList{"--profile", "job.xml"} << true << "job.xml" << false << "";
    QTest::newRow("FILE --profile") << QStringList{"job.xml", "--profile"} << true << "job.xml" << false << "";
    QTest::newRow("a file named like an option") << QStringList{"--", "-x.csv"} << false << "-x.csv" << false << "";
    QTest::newRow("--help") << QStringList{"--help"} << false << "" << true << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << "" << true << "";
    QTest::newRow("an unknown option") << QStringList{"--profiel"} << false << "" << false << "未知选项“--profiel”";
    QTest::newRow("two files") << QStringList{"a.xml", "b.xml"} << false << "a.xml" << false << "只能打开一个文件";
}

void TestFileArgument::programArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, profile);
    QFETCH(QString, file);
    QFETCH(bool, help);
    QFETCH(QString, problem);
    const talvenor::ProgramArguments parsed = talvenor::parseProgramArguments(arguments);
    QCOMPARE(parsed.profile, profile);
    QCOMPARE(parsed.file, file);
    QCOMPARE(parsed.help, help);
    QCOMPARE(parsed.problem.isEmpty(), problem.isEmpty());
    QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
    // The help names every way to start.
    if (help)
        for (const char* shown : {"talvenor [文件]", "talvenor --profile [文件]", "纵断面设计"})
            QVERIFY2(talvenor::programHelpText().contains(QString::fromUtf8(shown)), shown);
}

void TestFileArgument::programStartsInTheWindowAsked_data()
{
    QTest::addColumn<QStringList>("arguments");  // {dir}: the test's folder
    QTest::addColumn<bool>("profileWindow");
    QTest::addColumn<int>("points");  // in the profile window
    QTest::addColumn<QString>("caseChainage");  // in the main window's first field
    // The profile designer alone, the file opened in it or a new profile;
    // an alignment or project file from the file manager opens there too.
    QTest::newRow("--profile FILE") << QStringList{"--profile", "{dir}/road.csv"} << true << 3 << "";
    QTest::newRow("--profile") << QStringList{"--profile"} << true << 0 << "";
    QTest::newRow("an alignment file") << QStringList{"{dir}/road.csv"} << true << 3 << "";
    // The main window as it always was, a case file opened in it.
    QTest::newRow("nothing") << QStringList{} << false << 0 << "";
    QTest::newRow("a case file") << QStringList{"{dir}/case.txt"} << false << 0 << "500";
}

void TestFileArgument::programStartsInTheWindowAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, profileWindow);
    QFETCH(int, points);
    QFETCH(QString, caseChainage);
    for (const auto& [name, bytes] : {std::pair{"road.csv", QByteArray("0,10,0\n500,12,3000\n900,11,0\n")},
                                      std::pair{"case.txt", QByteArray("500,50,-1,1,10\r\n450\r\n50.5\r\n")}}) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    arguments.replaceInStrings(QStringLiteral("{dir}"), dir_.path());
    const talvenor::ProgramArguments parsed = talvenor::parseProgramArguments(arguments);
    FakeFileDialog fallback;
    FakeMessageBox boxes;
    talvenor::PresetFileDialog dialog(parsed.file);
    dialog.setFallback(&fallback);
    Form1 form(&dialog, &boxes);
    form.profileLauncher().setDialogs(&dialog_, &prompt_, &messages_);
    talvenor::startWindows(form, dialog, parsed);
    talvenor::ProfileWindow* profile = form.profileLauncher().window();
    QCOMPARE(profile != nullptr, profileWindow);
    QCOMPARE(form.isVisible(), !profileWindow);
    if (profile) {
        QVERIFY(profile->isVisible());
        QVERIFY(finishBackgroundWork(profile->tasks()));
        QCOMPARE(profile->pointsModel().pointCount(), points);
    }
    QCOMPARE(form.findChild<QLineEdit*>("Text1")->text(), caseChainage);
    QVERIFY(fallback.asked.isEmpty());
    QVERIFY(boxes.shown.isEmpty() && messages_.shown.isEmpty());
    if (profile)
        profile->document().undoStack().setClean();
}

QTEST_MAIN(TestFileArgument)
#include "tst_file_argument.moc"
