#include <QtTest>

#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "files/file_io.h"
#include "files/text_decoding.h"
#include "support/fixtures.h"
#include "support/scratch_files.h"

using namespace talvenor;

namespace {

}  // namespace

class TestFileIo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void decodesAsEditorsSave_data();
    void decodesAsEditorsSave();
    void readsARegularFileUpToItsBound_data();
    void readsARegularFileUpToItsBound();
    void readFollowsALinkToAFile();
    void readRefusesWhatIsNoRegularFile_data();
    void readRefusesWhatIsNoRegularFile();
    void writeReplacesOnlyRegularFiles_data();
    void writeReplacesOnlyRegularFiles();
    void writeReplacesAFileThroughItsLink();
    void writeToAVanishedFolderFails();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFileIo::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestFileIo::decodesAsEditorsSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isText");
    QTest::addColumn<QString>("text");

    const QString chinese = QString::fromUtf8("里程 1000,溢出");
    QTest::newRow("ASCII") << QByteArray("1000,100\r\n") << true << "1000,100\r\n";
    QTest::newRow("UTF-8") << chinese.toUtf8() << true << chinese;
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + chinese.toUtf8() << true << chinese;
    QTest::newRow("UTF-16 LE with BOM") << utf16(chinese, QSysInfo::LittleEndian) << true << chinese;
    QTest::newRow("UTF-16 BE with BOM") << utf16(chinese, QSysInfo::BigEndian) << true << chinese;
    QTest::newRow("GB18030") << QByteArray("\xC0\xEF\xB3\xCC 1000") << true << QString::fromUtf8("里程 1000");
    QTest::newRow("UTF-8 cut inside its last character")
        << QByteArray("1000,\xE6\xBA\xA2\xE5\x87") << true << QString::fromUtf8("1000,溢\uFFFD");
    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("NUL bytes") << QByteArray("1000\0,100", 9) << false << QString();
    QTest::newRow("UTF-16 without BOM is binary") << utf16("1000", QSysInfo::LittleEndian, false) << false << QString();
    QTest::newRow("program header") << QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10) << false << QString();
}

void TestFileIo::decodesAsEditorsSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isText);
    QFETCH(QString, text);
    const std::optional<QString> decoded = decodeText(bytes);
    QCOMPARE(decoded.has_value(), isText);
    if (isText)
        QCOMPARE(*decoded, text);
}

void TestFileIo::readsARegularFileUpToItsBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("read");
    QTest::newRow("empty") << 0 << 100 << 0;
    QTest::newRow("within the bound") << 40 << 100 << 40;
    QTest::newRow("exactly the bound") << 100 << 100 << 100;
    QTest::newRow("beyond: one byte more tells") << 101 << 100 << 101;
    QTest::newRow("far beyond") << 300000 << 100000 << 100001;
}

void TestFileIo::readsARegularFileUpToItsBound()
{
    QFETCH(int, size);
    QFETCH(int, maxBytes);
    QFETCH(int, read);
    QByteArray bytes(size, '\0');
    for (int k = 0; k < size; ++k)
        bytes[k] = char('a' + k % 26);
    writeFileBytes(path("f"), bytes);
    QString error;
    const auto got = readRegularFile(path("f"), maxBytes, &error);
    QVERIFY2(got.has_value(), qPrintable(error));
    QCOMPARE(*got, bytes.first(read));
}

void TestFileIo::readFollowsALinkToAFile()
{
    writeFileBytes(path("target"), "1,2,3");
    QVERIFY(QFile::link(path("target"), path("link")));
    const auto got = readRegularFile(path("link"), 100, nullptr);
    QVERIFY(got.has_value());
    QCOMPARE(*got, QByteArray("1,2,3"));
}

// Every kind of path that is no regular file is refused at once with a
// reason; a FIFO without a writer must not block.
void TestFileIo::readRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "missing" << QString::fromUtf8("不存在");
    QTest::newRow("folder") << "folder" << QString::fromUtf8("文件夹");
    QTest::newRow("dangling link") << "dangling" << QString::fromUtf8("不存在");
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO without a writer") << "fifo" << QString::fromUtf8("命名管道");
    QTest::newRow("link to a FIFO") << "fifo link" << QString::fromUtf8("命名管道");
    QTest::newRow("socket") << "socket" << QString::fromUtf8("套接字");
    QTest::newRow("device") << "/dev/null" << QString::fromUtf8("设备");
#endif
}

void TestFileIo::readRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QString target = path("x");
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(path("nothing"), target));
    } else if (kind.startsWith('/')) {
        target = kind;
    }
#ifdef Q_OS_UNIX
    if (kind == "fifo" || kind == "fifo link") {
        QCOMPARE(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        target = kind == "fifo" ? path("fifo") : target;
        if (kind == "fifo link")
            QVERIFY(QFile::link(path("fifo"), target));
    }
    std::optional<int> socketFd;
    if (kind == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(*socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(target);
        QVERIFY(name.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, name.constData(), name.size());
        QCOMPARE(::bind(*socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    const auto closeSocket = qScopeGuard([&] {
        if (socketFd)
            ::close(*socketFd);
    });
#endif
    QString error;
    QVERIFY(!readRegularFile(target, 1000, &error).has_value());
    QVERIFY2(error.contains(says), qPrintable(error));
}

void TestFileIo::writeReplacesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << "new" << true;
    QTest::newRow("existing file") << "file" << true;
    QTest::newRow("folder") << "folder" << false;
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("link to a FIFO") << "fifo link" << false;
    QTest::newRow("device node") << "device" << false;
#endif
}

void TestFileIo::writeReplacesOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString target = path("target");
    if (kind == "file")
        writeFileBytes(target, "old");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
#ifdef Q_OS_UNIX
    if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    if (kind == "fifo link") {
        QCOMPARE(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("fifo"), target));
    }
    if (kind == "device") {
        if (geteuid() != 0)
            QSKIP("making a device node needs root");
        if (mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this file system does not allow device nodes");
    }
#endif
    const QFileInfo before(target);
    const auto entries = [&] {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList entriesBefore = entries();
    QString error;
    QCOMPARE(writeFileAtomically(target, "new", &error), written);
    if (written) {
        QVERIFY(error.isEmpty());
        QCOMPARE(fileBytes(target), QByteArray("new"));
    } else {
        QVERIFY(!error.isEmpty());
        const QFileInfo after(target);
        QCOMPARE(after.isFile(), false);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(entries(), entriesBefore);  // no temporary file left either
    }
}

void TestFileIo::writeReplacesAFileThroughItsLink()
{
    writeFileBytes(path("real"), "old");
    QVERIFY(QFile::link(path("real"), path("link")));
    QVERIFY(writeFileAtomically(path("link"), "new", nullptr));
    QCOMPARE(fileBytes(path("real")), QByteArray("new"));
    QVERIFY(QFileInfo(path("link")).isSymLink());
}

void TestFileIo::writeToAVanishedFolderFails()
{
    QString error;
    QVERIFY(!writeFileAtomically(path("gone/case.txt"), "new", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path("gone")));
}

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_file_io.moc"
