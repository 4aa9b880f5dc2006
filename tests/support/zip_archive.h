#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Zip archives read and written in the tests, apart from the program's own
// reading of them.

// The content of one member of a zip archive (stored or deflated), found
// through the central directory; empty when it is not there.
QByteArray zipMember(const QByteArray& zip, const QByteArray& name);

// The names of the members, in the central directory's order.
QList<QByteArray> zipMemberNames(const QByteArray& zip);

// An archive of these members, stored (not compressed), with their CRCs.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& members);

// The rows of a workbook's first sheet, and whether its XML is ended.
struct SheetRows {
    int rows = 0;
    bool ended = false;
};
SheetRows sheetRows(const QByteArray& workbook);
