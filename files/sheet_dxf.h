#pragma once

#include <QByteArray>
#include <QString>

namespace talvenor {

class SheetSet;

// Sheets in a DXF file (R2000, through dxflib) are drawn in model space in
// millimetres of paper, so that they measure true at their scale (at 1:2000,
// 200 m of road is 100 units); each sheet lies this far right of the one
// before it.
inline constexpr double kDxfSheetGap = 20;  // mm

// The text style of every text: imitation Song (仿宋), the face drawing
// standards ask for, as the TrueType face every Chinese system has, narrowed
// to 0.7. Texts are written with \U+ escapes, so that any CAD program reads
// them whatever its code page.
inline constexpr char kDxfTextStyle[] = "FANGSONG";
inline constexpr char kDxfTextFontFile[] = "simfang.ttf";
inline constexpr char kDxfTextFontFamily[] = "FangSong";

// A UTF-8 text as a DXF text value: printable ASCII as it is, any other
// character of the basic plane (a backslash too, which would start an escape)
// as \U+XXXX; control characters and characters beyond the plane as "?".
std::string dxfText(const std::string& utf8);

// The sheets as a DXF file: one layer for each kind of thing, named as
// sheetLayerName gives them, with the CAD program's colours. Empty when
// nothing could be written, with a Chinese reason in `error`.
QByteArray sheetsDxf(const SheetSet& sheets, QString* error);

// Writes the sheets' DXF to a file, replacing it only once wholly written;
// false with a Chinese reason in `error` otherwise.
bool writeSheetsDxf(const SheetSet& sheets, const QString& path, QString* error);

}  // namespace talvenor
