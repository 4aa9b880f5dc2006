#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace talvenor {

// Reads at most `maxBytes` + 1 bytes of a regular file (or a link to one), so
// a caller can tell a file that goes on beyond its bound. Never blocks: a
// FIFO, socket, device or directory is refused before it is opened, and the
// open itself does not wait on one swapped in meanwhile. On failure gives
// nothing and sets `error` to a Chinese reason (without the path).
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error);

// The one save path of every writer. Replaces `path` with a new file that
// `write` fills, only once it is wholly on disk: the new file is made in
// the target's folder under a hidden temporary name, `write` fills it (and
// may check it), it is flushed to the disk, takes the old file's
// permissions, and is renamed over the old file in one step. A link is
// followed to the file it names, a dangling one to the file it would name;
// a path that exists and is not a regular file, a file this user may not
// write (read-only, or someone else's), a link loop and a missing folder
// are refused before anything is written. On failure nothing is left
// behind, the old file is as it was, and `error` holds a Chinese reason
// (without the path).
struct TemporaryFile {
    QString path;  // in the target's folder
    int descriptor = -1;  // open for writing; the writer may also open `path` itself
};
using FileFiller = std::function<bool(const TemporaryFile& file, QString* error)>;
bool replaceFileAtomically(const QString& path, const FileFiller& write, QString* error);

// Replaces `path` with `bytes` through replaceFileAtomically, every write
// checked.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error);

// A Chinese reason for an errno of a file operation, the system's own text
// in brackets where no Chinese one is known.
QString fileErrorReason(int code);

// Gives `reason` to a caller that asked for one (`error` not null).
inline void setError(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

}  // namespace talvenor
