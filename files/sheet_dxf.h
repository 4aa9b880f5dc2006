#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace talvenor {

class SheetSet;

// Sheets in a DXF file (R2000, through dxflib) are drawn in model space in
// millimetres of paper, so that they measure true at their scale (at 1:2000,
// 200 m of road is 100 units); each sheet lies this far right of the one
// before it.
inline constexpr double kDxfSheetGap = 20;  // mm

// The text style of every text: imitation Song (仿宋), the face drawing
// standards ask for, as the TrueType face every Chinese system has, narrowed
// to 0.7; or, as a sheet setting, the national standard's SHX pair (gbenor
// for letters and figures, gbcbig for Chinese, narrow of their own). Texts
// are written with \U+ escapes, so that any CAD program reads them whatever
// its code page.
inline constexpr char kDxfTextStyle[] = "FANGSONG";
inline constexpr char kDxfTextFontFile[] = "simfang.ttf";
inline constexpr char kDxfTextFontFamily[] = "FangSong";
inline constexpr char kDxfShxTextStyle[] = "GB_SHX";
inline constexpr char kDxfShxFontFile[] = "gbenor.shx";
inline constexpr char kDxfShxBigFontFile[] = "gbcbig.shx";

// A UTF-8 text as a DXF text value: printable ASCII as it is, any other
// character of the basic plane (a backslash too, which would start an escape)
// as \U+XXXX; control characters and characters beyond the plane as "?".
std::string dxfText(const std::string& utf8);

// The sheets as a DXF file in memory (for small sets: a test, a preview):
// one layer for each kind of thing, named as sheetLayerName gives them, with
// the CAD program's colours. Empty when nothing could be written, with a
// Chinese reason in `error`.
QByteArray sheetsDxf(const SheetSet& sheets, QString* error);

// Writes the sheets' DXF to a file as it is composed, sheet by sheet,
// straight into the new file beside the old one (no copy in memory or in the
// system's temporary folder); every write is checked, and the file's size
// and ending, before it replaces the old file. False with a Chinese reason
// in `error` otherwise, the old file as it was.
bool writeSheetsDxf(const SheetSet& sheets, const QString& path, QString* error);

}  // namespace talvenor
