#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstddef>

namespace talvenor {

// Checks a finished one-sheet workbook before it may replace anything: a
// whole zip archive (its central directory, every member's local header,
// size and CRC as the directory gives them), holding every part of a
// workbook, whose sheet is well ended and has `rows` rows. A library that
// does not notice a full disk leaves a part cut short or missing; this
// finds either. False with a Chinese reason.
bool checkWorkbook(QByteArrayView zip, std::size_t rows, QString* error);

// The same for a workbook file.
bool checkWorkbookFile(const QString& path, std::size_t rows, QString* error);

}  // namespace talvenor
