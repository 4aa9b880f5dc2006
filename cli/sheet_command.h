#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include "calc/job.h"

namespace talvenor {

class SheetSet;

// The sheet command's own options: --scale, --exaggeration, --paper,
// --title and --number.
QList<QCommandLineOption> sheetOptions();

// Sets what the sheet options give; a usage problem as a Chinese message
// (empty when there is none).
QString applySheetOptions(const QCommandLineParser& parser, SheetSettings* settings);

// Whether a path names a file the sheets can be written as (.pdf or .dxf).
bool isSheetFile(const QString& path);

// Writes the sheets as the path's suffix says; false with a Chinese reason
// in `error` otherwise.
bool writeSheetFile(const SheetSet& sheets, const QString& path, QString* error);

}  // namespace talvenor
