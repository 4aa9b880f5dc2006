#include <QtTest>

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "support/fake_dialogs.h"
#include "ui/file_commands.h"
#include "support/fixtures.h"
#include "support/scratch_files.h"

using namespace talvenor;

namespace {

const CaseTexts kCrest{"1000", "100", "2", "-1", "10", "1100", "98.875"};
const CaseTexts kSag{"500", "50", "-1", "1", "10", "450", "50.625"};
const QByteArray kCrestBytes("1000,100,2,-1,10\r\n1100\r\n98.875\r\n");
const QByteArray kSagBytes("500,50,-1,1,10\r\n450\r\n50.625\r\n");

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Makes a FIFO or a character device node at `path`; false when this system
// or user cannot.
bool makeSpecialFile(const QString& path, const QString& kind)
{
#ifdef Q_OS_LINUX
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        return mkfifo(name.constData(), 0600) == 0;
    if (kind == "device")
        return geteuid() == 0 && mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
#endif
    Q_UNUSED(path);
    Q_UNUSED(kind);
    return false;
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
    void opensWhatEditorsSave_data();
    void opensWhatEditorsSave();
    void foreignFileIsShownButNeverReplacedUnasked_data();
    void foreignFileIsShownButNeverReplacedUnasked();
    void overflowedElevationOpensAsOverflow();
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
    QCOMPARE(fileBytes(file), kCrestBytes);
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(commands_->variables().FormName1, QString("Talvenor"));
    QCOMPARE(commands_->caption(), "Talvenor---" + QDir::toNativeSeparators(file));

    QVERIFY(commands_->save(kSag));
    QCOMPARE(dialog_.asked.size(), 1);
    QCOMPARE(fileBytes(file), kSagBytes);
    QCOMPARE(entries(dir_->path()), QStringList{"case.txt"});  // no temporary file left
    QVERIFY(messages_.shown.isEmpty());
}

void TestFileCommands::openThenSaveWritesToTheOpenedFile()
{
    const QString file = path("opened.txt");
    writeFileBytes(file, kCrestBytes);
    dialog_.answers << file;
    QVERIFY(commands_->open().has_value());
    QVERIFY(commands_->save(kSag));
    QCOMPARE(dialog_.asked, QStringList{"open"});
    QCOMPARE(fileBytes(file), kSagBytes);
}

void TestFileCommands::saveAsAlwaysAsks()
{
    dialog_.answers << path("a.txt") << path("b.txt");
    QVERIFY(commands_->saveAs(kCrest));
    QVERIFY(commands_->saveAs(kSag));
    QCOMPARE(dialog_.asked, (QStringList{"save", "save"}));
    QCOMPARE(fileBytes(path("a.txt")), kCrestBytes);
    QCOMPARE(fileBytes(path("b.txt")), kSagBytes);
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
    QCOMPARE(fileBytes(file), kCrestBytes);
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(commands_->caption(), caption);
    QVERIFY(messages_.shown.isEmpty());
    QCOMPARE(entries(dir_->path()), QStringList{"case.txt"});
}

void TestFileCommands::openShowsTheFileTexts()
{
    const QString file = path("case.txt");
    writeFileBytes(file, "1000,100,2,-1,.5\r\n1.1e3\r\n98.8750\r\n");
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
    writeFileBytes(six, "1000,100,2,-1,10\r\n1100\r\n");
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
    QCOMPARE(fileBytes(six), QByteArray("1000,100,2,-1,10\r\n1100\r\n"));
}

void TestFileCommands::openFailuresAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing file") << "missing.txt" << QByteArray() << QString::fromUtf8("无法打开");
    QTest::newRow("a folder") << "folder" << QByteArray() << QString::fromUtf8("无法");
    QTest::newRow("huge file") << "huge.txt" << QByteArray(kMaxCaseFileBytes * 4, '7')
                               << QString::fromUtf8("文件过大");
    QTest::newRow("empty file") << "empty.txt" << QByteArray("") << QString::fromUtf8("七个数值");
    QTest::newRow("FIFO without a writer") << "fifo" << QByteArray() << QString::fromUtf8("命名管道");
    QByteArray noise(4096, '\0');
    quint32 state = 2463534242u;  // xorshift: bytes like a copy of /dev/urandom
    for (char& byte : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    QTest::newRow("random bytes") << "random.bin" << noise << QString::fromUtf8("非文本");
    QTest::newRow("program") << "program" << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20)
                             << QString::fromUtf8("非文本");
    QTest::newRow("UTF-16 without BOM") << "utf16.txt" << utf16("1,2,3,4,5,6,7", QSysInfo::LittleEndian).sliced(2)
                                        << QString::fromUtf8("非文本");
}

void TestFileCommands::openFailuresAreReported()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    if (name == "folder")
        QVERIFY(QDir(dir_->path()).mkdir(name));
    else if (name == "fifo" && !makeSpecialFile(path(name), name))
        QSKIP("this system has no FIFOs");
    else if (name != "missing.txt" && name != "fifo")
        writeFileBytes(path(name), bytes);
    dialog_.answers << path(name);
    QVERIFY(!commands_->open().has_value());  // a FIFO too: refused, never waiting for a writer
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].contains(says), qPrintable(messages_.shown[0]));
    QVERIFY(messages_.shown[0].contains(QDir::toNativeSeparators(path(name))));
    QVERIFY(commands_->variables().NameFile.isEmpty());
    QCOMPARE(commands_->caption(), QString("Talvenor"));
}

void TestFileCommands::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the path is a folder") << "folder";
    QTest::newRow("the folder has vanished") << "gone/case.txt";
    QTest::newRow("the path is a FIFO") << "fifo";
    QTest::newRow("the path links to a FIFO") << "fifo link";
    QTest::newRow("the path is a device node") << "device";
}

void TestFileCommands::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, target);
    const QString file = path("case.txt");
    dialog_.answers << file;
    QVERIFY(commands_->save(kCrest));
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    if (target == "fifo" && !makeSpecialFile(path(target), "fifo"))
        QSKIP("this system has no FIFOs");
    if (target == "fifo link" && !(makeSpecialFile(path("fifo"), "fifo") && QFile::link(path("fifo"), path(target))))
        QSKIP("this system has no FIFOs");
    if (target == "device" && !makeSpecialFile(path(target), "device"))
        QSKIP("making a device node needs root on Linux");
    const QStringList before = entries(dir_->path());

    dialog_.answers << path(target);
    QVERIFY(!commands_->saveAs(kSag));
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QDir::toNativeSeparators(path(target))));
    QVERIFY(messages_.shown[0].contains(QString::fromUtf8("无法保存")));
    QCOMPARE(commands_->variables().NameFile, file);
    QCOMPARE(fileBytes(file), kCrestBytes);
    QCOMPARE(entries(dir_->path()), before);
    QVERIFY(entries(path("folder")).isEmpty());
    QVERIFY(!QFileInfo(path(target)).isFile());  // no special file replaced by a regular one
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
    QCOMPARE(fileBytes(file), kCrestBytes);
    QCOMPARE(entries(mountPoint), (QStringList{"case.txt", "filler"}));
#endif
}

void TestFileCommands::opensWhatEditorsSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("becomesCurrent");
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + kCrestBytes << true;
    QTest::newRow("UTF-16 LE with BOM") << utf16(kCrestBytes, QSysInfo::LittleEndian) << true;
    QTest::newRow("UTF-16 BE with BOM") << utf16(kCrestBytes, QSysInfo::BigEndian) << true;
    // Within the bound, so it reads; but nothing this program writes.
    const QByteArray items = "1000,100,2,-1,10\r\n1100\r\n98.875";
    QTest::newRow("seventh item ending at the 64 KiB bound, CR LF after")
        << QByteArray(kMaxCaseFileBytes - items.size(), ' ') + items + "\r\n" << false;
}

void TestFileCommands::opensWhatEditorsSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, becomesCurrent);
    const QString file = path("case.txt");
    writeFileBytes(file, bytes);
    dialog_.answers << file;
    const auto texts = commands_->open();
    QVERIFY(texts.has_value());
    QCOMPARE(QStringList(texts->begin(), texts->end()), QStringList(kCrest.begin(), kCrest.end()));
    QVERIFY(messages_.shown.isEmpty());
    QCOMPARE(commands_->variables().NameFile, becomesCurrent ? file : QString());
    QCOMPARE(messages_.notes.size(), becomesCurrent ? 0 : 1);
}

// A file that reads but is not in the case file's shape fills the fields;
// the next Save asks for a name instead of replacing it or the file that
// was current before.
void TestFileCommands::foreignFileIsShownButNeverReplacedUnasked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("thousand-row CSV") << thousandRowCsv()
                                      << QStringList{"chainage", "elevation", "1000", "100", "1020", "100.25", "1040"};
    QTest::newRow("eight items") << QByteArray("1000,100,2,-1,10\r\n1100\r\n98.875,7\r\n")
                                 << QStringList(kCrest.begin(), kCrest.end());
    QTest::newRow("station text") << QByteArray("K1+000,100,2,-1,10\r\n1100\r\n98.875\r\n")
                                  << QStringList{"K1+000", "100", "2", "-1", "10", "1100", "98.875"};
}

void TestFileCommands::foreignFileIsShownButNeverReplacedUnasked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    const QString current = path("current.txt");
    dialog_.answers << current;
    QVERIFY(commands_->save(kSag));
    const QString caption = commands_->caption();

    const QString foreign = path("foreign.csv");
    writeFileBytes(foreign, bytes);
    dialog_.answers << foreign;
    const auto opened = commands_->open();
    QVERIFY(opened.has_value());
    QCOMPARE(QStringList(opened->begin(), opened->end()), texts);
    QVERIFY(messages_.shown.isEmpty());
    QCOMPARE(messages_.notes.size(), 1);
    QVERIFY(messages_.notes[0].contains(QDir::toNativeSeparators(foreign)));
    QCOMPARE(commands_->caption(), caption);

    dialog_.answers << "";  // Save asks; cancelled, nothing is written
    QVERIFY(!commands_->save(kCrest));
    QCOMPARE(dialog_.asked, (QStringList{"save", "open", "save"}));
    QCOMPARE(fileBytes(foreign), bytes);
    QCOMPARE(fileBytes(current), kSagBytes);

    const QString chosen = path("chosen.txt");
    dialog_.answers << chosen;
    QVERIFY(commands_->save(kCrest));
    QCOMPARE(fileBytes(chosen), kCrestBytes);
    QCOMPARE(commands_->variables().NameFile, chosen);
    QVERIFY(commands_->save(kSag));  // now the chosen file is current: no more asking
    QCOMPARE(dialog_.asked.size(), 4);
    QCOMPARE(fileBytes(foreign), bytes);
}

void TestFileCommands::overflowedElevationOpensAsOverflow()
{
    const QString overflow = QString::fromUtf8("溢出");
    const QString file = path("case.txt");
    dialog_.answers << file << file;
    QVERIFY(commands_->save({"1e300", "1e300", "1e300", "-1e300", "10", "1e300", overflow}));
    const auto texts = commands_->open();
    QVERIFY(texts.has_value());
    QCOMPARE((*texts)[6], overflow);
    QCOMPARE(commands_->variables().NameFile, file);
    QVERIFY(messages_.notes.isEmpty());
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
