#include <QtTest>

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

#include "fake_dialogs.h"
#include "files/file_commands.h"

using namespace talvenor;

namespace {

const ProfileTexts kCrest{"1000", "100", "2", "-1", "10", "1100", "98.875"};
const ProfileTexts kSag{"500", "50", "-1", "1", "10", "450", "50.625"};
const QByteArray kCrestBytes("1000,100,2,-1,10\r\n1100\r\n98.875\r\n");
const QByteArray kSagBytes("500,50,-1,1,10\r\n450\r\n50.625\r\n");

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstSaveAsksThenSavesWithoutAsking();
    void openThenSaveWritesToTheOpenedFile();
    void saveAsAlwaysAsks();
    void cancelChangesNothing();
    void openShowsTheFileTexts();
    void openOfSixItemsKeepsEverything();
    void openFailuresAreReported_data();
    void openFailuresAreReported();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();
    void dialogOpensInDocumentsThenBesideTheCurrentFile();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    FakeFileDialog dialog_;
    FakeMessageBox messages_;
    std::unique_ptr<FileCommands> commands_;
};

void TestFileCommands::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialog_ = {};
    messages_ = {};
    commands_ = std::make_unique<FileCommands>(dialog_, messages_);
}

void TestFileCommands::firstSaveAsksThenSavesWithoutAsking()
{
    QCOMPARE(commands_->caption(), QString("Talvenor"));
    const QString file = path("case.txt");
    dialog_.answers << file;
    QVERIFY(commands_->save(kCrest));
    QCOMPARE(dialog_.asked, QStringList{"save"});
    QCOMPARE(contents(file), kCrestBytes);
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(commands_->variables().FormName1, QString("Talvenor"));
    QCOMPARE(commands_->caption(), "Talvenor---" + QDir::toNativeSeparators(file));

    QVERIFY(commands_->save(kSag));
    QCOMPARE(dialog_.asked.size(), 1);
    QCOMPARE(contents(file), kSagBytes);
    QCOMPARE(entries(dir_->path()), QStringList{"case.txt"});  // no temporary file left
    QVERIFY(messages_.shown.isEmpty());
}

void TestFileCommands::openThenSaveWritesToTheOpenedFile()
{
    const QString file = path("opened.txt");
    put(file, kCrestBytes);
    dialog_.answers << file;
    QVERIFY(commands_->open().has_value());
    QVERIFY(commands_->save(kSag));
    QCOMPARE(dialog_.asked, QStringList{"open"});
    QCOMPARE(contents(file), kSagBytes);
}

void TestFileCommands::saveAsAlwaysAsks()
{
    dialog_.answers << path("a.txt") << path("b.txt");
    QVERIFY(commands_->saveAs(kCrest));
    QVERIFY(commands_->saveAs(kSag));
    QCOMPARE(dialog_.asked, (QStringList{"save", "save"}));
    QCOMPARE(contents(path("a.txt")), kCrestBytes);
    QCOMPARE(contents(path("b.txt")), kSagBytes);
    QCOMPARE(commands_->variables().NameFile, path("b.txt"));
}

void TestFileCommands::cancelChangesNothing()
{
    const QString file = path("case.txt");
    dialog_.answers << file;
    QVERIFY(commands_->save(kCrest));
    const QString caption = commands_->caption();

    dialog_.answers << "";
    QVERIFY(!commands_->saveAs(kSag));
    dialog_.answers << "";
    QVERIFY(!commands_->open().has_value());
    QCOMPARE(contents(file), kCrestBytes);
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(commands_->caption(), caption);
    QVERIFY(messages_.shown.isEmpty());
    QCOMPARE(entries(dir_->path()), QStringList{"case.txt"});
}

void TestFileCommands::openShowsTheFileTexts()
{
    const QString file = path("case.txt");
    put(file, "1000,100,2,-1,.5\r\n1.1e3\r\n98.8750\r\n");
    dialog_.answers << file;
    const auto texts = commands_->open();
    QVERIFY(texts.has_value());
    QCOMPARE(QStringList(texts->begin(), texts->end()),
             (QStringList{"1000", "100", "2", "-1", "0.5", "1100", "98.875"}));
    QCOMPARE(commands_->caption(), "Talvenor---" + QDir::toNativeSeparators(file));
}

// A failed open must not make its file current: the next Save would
// overwrite it with the fields.
void TestFileCommands::openOfSixItemsKeepsEverything()
{
    const QString six = path("six.txt");
    put(six, "1000,100,2,-1,10\r\n1100\r\n");
    dialog_.answers << six;
    QVERIFY(!commands_->open().has_value());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QDir::toNativeSeparators(six)));
    QVERIFY(messages_.shown[0].contains(QString::fromUtf8("七个数值")));
    QVERIFY(commands_->variables().NameFile.isEmpty());
    QCOMPARE(commands_->caption(), QString("Talvenor"));

    dialog_.answers << path("new.txt");
    QVERIFY(commands_->save(kCrest));
    QCOMPARE(dialog_.asked, (QStringList{"open", "save"}));
    QCOMPARE(contents(six), QByteArray("1000,100,2,-1,10\r\n1100\r\n"));
}

void TestFileCommands::openFailuresAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing file") << "missing.txt" << QByteArray() << QString::fromUtf8("无法打开");
    QTest::newRow("a folder") << "folder" << QByteArray() << QString::fromUtf8("无法");
    QTest::newRow("huge file") << "huge.txt" << QByteArray(kMaxProfileBytes * 4, '7')
                               << QString::fromUtf8("文件过大");
    QTest::newRow("empty file") << "empty.txt" << QByteArray("") << QString::fromUtf8("七个数值");
}

void TestFileCommands::openFailuresAreReported()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    if (name == "folder")
        QVERIFY(QDir(dir_->path()).mkdir(name));
    else if (name != "missing.txt")
        put(path(name), bytes);
    dialog_.answers << path(name);
    QVERIFY(!commands_->open().has_value());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].contains(says), qPrintable(messages_.shown[0]));
    QVERIFY(commands_->variables().NameFile.isEmpty());
}

void TestFileCommands::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the path is a folder") << "folder";
    QTest::newRow("the folder has vanished") << "gone/case.txt";
}

void TestFileCommands::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, target);
    const QString file = path("case.txt");
    dialog_.answers << file;
    QVERIFY(commands_->save(kCrest));
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    const QStringList before = entries(dir_->path());

    dialog_.answers << path(target);
    QVERIFY(!commands_->saveAs(kSag));
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QDir::toNativeSeparators(path(target))));
    QVERIFY(messages_.shown[0].contains(QString::fromUtf8("无法保存")));
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(contents(file), kCrestBytes);
    QCOMPARE(entries(dir_->path()), before);
    QVERIFY(entries(path("folder")).isEmpty());
}

// A real full file system: a tiny tmpfs filled to the last page.
void TestFileCommands::fullDiskKeepsTheOldFile()
{
#ifndef Q_OS_LINUX
    QSKIP("filling a small file system is done on Linux");
#else
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    const QString mountPoint = path("tiny");
    QVERIFY(QDir(dir_->path()).mkdir("tiny"));
    if (mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("this machine does not allow mounting a tmpfs");
    const auto unmount = qScopeGuard([&] { umount(mountPoint.toLocal8Bit().constData()); });

    const QString file = mountPoint + "/case.txt";
    dialog_.answers << file;
    QVERIFY(commands_->save(kCrest));
    {
        QFile filler(mountPoint + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
    }

    QVERIFY(!commands_->save(kSag));
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QString::fromUtf8("无法保存")));
    QCOMPARE(contents(file), kCrestBytes);
    QCOMPARE(entries(mountPoint), (QStringList{"case.txt", "filler"}));
#endif
}

void TestFileCommands::dialogOpensInDocumentsThenBesideTheCurrentFile()
{
    dialog_.answers << path("case.txt") << "";
    QVERIFY(commands_->saveAs(kCrest));
    QVERIFY(!commands_->open().has_value());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(dialog_.folders.value(0), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    QCOMPARE(dialog_.folders.value(1), dir_->path());
}

QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
