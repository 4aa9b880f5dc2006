// The one save path of every writer (replaceFileAtomically in file_io.h).
#include "files/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace talvenor {
namespace {

#ifdef Q_OS_UNIX

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// What stands at the path a save writes to, links followed.
struct Target {
    QString path;          // the file to replace or to make
    bool exists = false;
    mode_t mode = 0;       // its permissions when it exists
};

// Follows links as far as they go; a dangling link leads to the file it
// would name, which the save then makes.
std::optional<Target> resolveTarget(const QString& given, QString* error)
{
    // The kernel's own bound on links in one lookup.
    constexpr int kMaxLinks = 40;
    QString path = QFileInfo(given).absoluteFilePath();
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(encoded(path).constData(), &status) != 0) {
            if (errno != ENOENT) {
                setError(error, fileErrorReason(errno));
                return std::nullopt;
            }
            return Target{path, false, 0};
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISREG(status.st_mode)) {
                setError(error, (S_ISDIR(status.st_mode) ? QStringLiteral("这是一个文件夹，不是普通文件。")
                                                         : QStringLiteral("这不是普通文件（管道、设备或套接字）。"))
                                    + QStringLiteral("不能以数据文件替换它。"));
                return std::nullopt;
            }
            return Target{path, true, status.st_mode & 07777};
        }
        if (links == kMaxLinks) {
            setError(error, fileErrorReason(ELOOP));
            return std::nullopt;
        }
        // The link's text, taken from the link's own folder as the kernel takes it.
        QByteArray buffer(4096, '\0');
        const ssize_t length = ::readlink(encoded(path).constData(), buffer.data(), size_t(buffer.size()));
        if (length < 0) {
            setError(error, fileErrorReason(errno));
            return std::nullopt;
        }
        buffer.truncate(length);
        const QString linked = QFile::decodeName(buffer);
        if (QFileInfo(linked).isAbsolute()) {
            path = QDir::cleanPath(linked);
        } else {
            const QString folder = QFileInfo(path).absolutePath();
            const QString real = QFileInfo(folder).canonicalFilePath();
            path = QDir::cleanPath((real.isEmpty() ? folder : real) + QLatin1Char('/') + linked);
        }
    }
}

// Why the target's folder cannot take a new file, or nothing.
std::optional<QString> folderProblem(const QString& folder)
{
    struct stat status {};
    if (::stat(encoded(folder).constData(), &status) != 0)
        return errno == ENOENT ? QStringLiteral("文件所在的文件夹不存在。") : fileErrorReason(errno);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("路径中有一段不是文件夹。");
    return std::nullopt;
}

// Why this user may not replace an existing file: read-only for them, or on
// a read-only file system; nothing when they may.
std::optional<QString> replaceProblem(const QString& path)
{
    if (::access(encoded(path).constData(), W_OK) == 0)
        return std::nullopt;
    if (errno == EROFS)
        return fileErrorReason(EROFS);
    if (errno == EACCES || errno == EPERM)
        return QStringLiteral("文件是只读的，或不是您可以改写的文件。");
    return fileErrorReason(errno);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close()
    {
        if (fd_ < 0)
            return true;
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A new, empty file beside `target` under a hidden name nobody else has:
// ".name.XXXXXX", made with the permissions new files get (umask applied).
std::optional<std::pair<QString, int>> createTemporary(const QString& target, QString* error)
{
    const QFileInfo info(target);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int k = 0; k < 6; ++k)
            suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        // A long name is cut, so that the hidden name stays within the bound on names.
        const QString path = info.absolutePath() + QStringLiteral("/.%1.%2").arg(info.fileName().left(100), suffix);
        int fd = -1;
        do
            fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return std::make_pair(path, fd);
        if (errno != EEXIST) {
            const int code = errno;
            setError(error, code == EACCES || code == EPERM
                                ? QStringLiteral("没有在该文件夹中建立文件的权限。")
                                : QStringLiteral("无法在该文件夹中建立文件：%1").arg(fileErrorReason(code)));
            return std::nullopt;
        }
    }
    setError(error, QStringLiteral("无法在该文件夹中建立临时文件。"));
    return std::nullopt;
}

#endif

}  // namespace

#ifdef Q_OS_UNIX

bool replaceFileAtomically(const QString& path, const FileFiller& write, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (path.isEmpty()) {
        *error = QStringLiteral("没有给出文件名。");
        return false;
    }
    const std::optional<Target> target = resolveTarget(path, error);
    if (!target)
        return false;
    if (const auto problem = folderProblem(QFileInfo(target->path).absolutePath())) {
        *error = *problem;
        return false;
    }
    if (target->exists) {
        if (const auto problem = replaceProblem(target->path)) {
            *error = *problem;
            return false;
        }
    }
    const auto temporary = createTemporary(target->path, error);
    if (!temporary)
        return false;
    const QString temporaryPath = temporary->first;
    Descriptor file(temporary->second);
    const auto fail = [&](const QString& reason) {
        *error = reason;
        file.close();
        ::unlink(encoded(temporaryPath).constData());
        return false;
    };
    QString reason;
    if (!write(TemporaryFile{temporaryPath, file.get()}, &reason))
        return fail(reason.isEmpty() ? QStringLiteral("写入失败。") : reason);
    // What the kernel holds back reaches the disk here, or the failure shows.
    if (::fsync(file.get()) != 0)
        return fail(QStringLiteral("写入失败：%1").arg(fileErrorReason(errno)));
    if (target->exists && ::fchmod(file.get(), target->mode) != 0)
        return fail(QStringLiteral("无法设定新文件的权限：%1").arg(fileErrorReason(errno)));
    if (!file.close())
        return fail(QStringLiteral("写入失败：%1").arg(fileErrorReason(errno)));
    if (::rename(encoded(temporaryPath).constData(), encoded(target->path).constData()) != 0)
        return fail(QStringLiteral("无法以新内容替换原有文件：%1").arg(fileErrorReason(errno)));
    // The rename itself on the disk; a failure here no longer costs a file.
    const int folder = ::open(encoded(QFileInfo(target->path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error)
{
    return replaceFileAtomically(path, [bytes](const TemporaryFile& file, QString* reason) {
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(file.descriptor, bytes.data() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *reason = QStringLiteral("写入失败：%1").arg(fileErrorReason(errno));
                return false;
            }
            written += n;
        }
        // What the file holds is what was written: its size, as the file
        // system keeps it, before it replaces anything.
        struct stat held {};
        if (::fstat(file.descriptor, &held) != 0 || held.st_size != bytes.size()) {
            *reason = QStringLiteral("写入失败：文件只写入了 %1 字节，应为 %2 字节").arg(qint64(held.st_size)).arg(bytes.size());
            return false;
        }
        return true;
    }, error);
}

#else

// Elsewhere through QSaveFile and a rename that is not one step.
bool replaceFileAtomically(const QString& path, const FileFiller& write, QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        setError(error, QStringLiteral("这不是普通文件，不能以数据文件替换它。"));
        return false;
    }
    const QString temporaryPath = info.absolutePath() + QStringLiteral("/.%1.new").arg(info.fileName());
    QString reason;
    if (!write(TemporaryFile{temporaryPath, -1}, &reason)) {
        QFile::remove(temporaryPath);
        setError(error, reason);
        return false;
    }
    if ((info.exists() && !QFile::remove(path)) || !QFile::rename(temporaryPath, path)) {
        QFile::remove(temporaryPath);
        setError(error, QStringLiteral("无法以新内容替换原有文件。"));
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("写入失败：%1").arg(file.errorString()));
        return false;
    }
    return true;
}

#endif

}  // namespace talvenor
