#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QSysInfo>

// The main window's input fields, Text1..Text6, in their order on file.
inline const QStringList kInputFieldNames{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};

// The text in UTF-16 of the given byte order, after its byte order mark
// unless `withBom` is false.
QByteArray utf16(const QString& text, QSysInfo::Endian order, bool withBom = true);

// A spreadsheet's export of a thousand survey rows, "1000,100", "1020,100.25"
// and so on, CR LF ended, under a "chainage,elevation" header when `withHeader`.
QByteArray thousandRowCsv(bool withHeader = true);
