#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace talvenor {

// Reads at most `maxBytes` + 1 bytes of a regular file (or a link to one), so
// a caller can tell a file that goes on beyond its bound. Never blocks: a
// FIFO, socket, device or directory is refused before it is opened, and the
// open itself does not wait on one swapped in meanwhile. On failure gives
// nothing and sets `error` to a Chinese reason (without the path).
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error);

// Replaces `path` with `bytes` only once they are wholly on disk (QSaveFile,
// every write and the flush checked). Refuses a path that exists and is not a
// regular file (or a link to one). On failure the old file is as it was and
// `error` holds a Chinese reason (without the path).
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error);

}  // namespace talvenor
