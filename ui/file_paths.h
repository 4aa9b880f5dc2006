#pragma once

#include <QString>

namespace talvenor {

// A path as the user reads it in a message or a title: native separators.
QString shownPath(const QString& path);

// The folder a file dialog opens in: the current file's folder, else the
// last folder a dialog was used in, else the user's documents (or home,
// where there is no documents folder).
QString startFolder(const QString& currentFile, const QString& lastFolder = {});

// The message when a file cannot be written: the old file is left untouched.
QString saveFailedText(const QString& path, const QString& reason);
// The message when a file cannot be read.
QString openFailedText(const QString& path, const QString& reason);

}  // namespace talvenor
