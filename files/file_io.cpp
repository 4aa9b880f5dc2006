#include "files/file_io.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvenor {
namespace {

#ifdef Q_OS_UNIX
// What a path that is not a regular file is, for the message.
QString notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("这是一个文件夹，不是普通文件。");
    if (S_ISFIFO(mode))
        return QStringLiteral("这是一个命名管道，不是普通文件。");
    if (S_ISSOCK(mode))
        return QStringLiteral("这是一个套接字，不是普通文件。");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("这是一个设备，不是普通文件。");
    return QStringLiteral("这不是普通文件。");
}

// The kind of an existing path that is not a regular file, following links;
// nothing when it is one or does not exist.
std::optional<QString> notRegularFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return std::nullopt;
    return notRegularReason(status.st_mode);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<QByteArray> readOpened(int fd, qint64 limit, QString* error)
{
    QByteArray bytes;
    qint64 filled = 0;
    while (filled < limit) {
        // Grows as the file turns out longer, so a small file costs little
        // whatever the bound.
        if (filled == bytes.size())
            bytes.resize(std::min<qint64>(limit, std::max<qint64>(2 * filled, 64 * 1024)));
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(error, fileErrorReason(errno));
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}
#else
std::optional<QString> notRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? QStringLiteral("这是一个文件夹，不是普通文件。") : QStringLiteral("这不是普通文件。");
}
#endif

}  // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error)
{
    const qint64 limit = std::max<qint64>(maxBytes, 0) + 1;
    if (path.isEmpty()) {
        setError(error, QStringLiteral("文件不存在。"));
        return std::nullopt;
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int code = errno;
        struct stat link {};
        const bool isLink = ::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode);
        setError(error, isLink && code == ENOENT ? QStringLiteral("符号链接指向的文件不存在。") : fileErrorReason(code));
        return std::nullopt;
    }
#else
    if (!QFileInfo::exists(path)) {
        setError(error, QStringLiteral("文件不存在。"));
        return std::nullopt;
    }
#endif
    if (const auto kind = notRegularFile(path)) {
        setError(error, *kind);
        return std::nullopt;
    }
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, a FIFO swapped in after the check above would
    // block the open until a writer came.
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        setError(error, fileErrorReason(errno));
        return std::nullopt;
    }
    const Descriptor file(fd);
    if (::fstat(fd, &status) != 0) {
        setError(error, fileErrorReason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        setError(error, notRegularReason(status.st_mode));
        return std::nullopt;
    }
    return readOpened(fd, limit, error);
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法打开：%1").arg(file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("读取出错：%1").arg(file.errorString()));
        return std::nullopt;
    }
    return bytes;
#endif
}

QString fileErrorReason(int code)
{
#ifdef Q_OS_UNIX
    switch (code) {
    case ENOENT: return QStringLiteral("文件不存在。");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问该文件的权限。");
    case ENOTDIR: return QStringLiteral("路径中有一段不是文件夹。");
    case ENAMETOOLONG: return QStringLiteral("路径过长。");
    case ELOOP: return QStringLiteral("符号链接形成了循环（或层次过多），找不到它所指的文件。");
    case EIO: return QStringLiteral("读写设备出错。");
    case ENOSPC: return QStringLiteral("磁盘已满。");
    case EDQUOT: return QStringLiteral("超出了磁盘配额。");
    case EROFS: return QStringLiteral("文件所在的文件系统是只读的。");
    case EISDIR: return QStringLiteral("这是一个文件夹，不是普通文件。");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("文件正被占用。");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多。");
    case ENOMEM: return QStringLiteral("内存不足。");
    case EXDEV: return QStringLiteral("不能跨文件系统替换文件。");
    case EFBIG: return QStringLiteral("文件过大。");
    default: break;
    }
#endif
    return QStringLiteral("系统错误（%1）。").arg(QString::fromLocal8Bit(std::strerror(code)));
}

}  // namespace talvenor
