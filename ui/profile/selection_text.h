#pragma once

#include <QModelIndexList>
#include <QString>

#include <functional>

namespace talvenor {

// Cells as a spreadsheet copies them: the rectangle the cells span, rows
// from `rowCount` on left out, as tab-separated rows that each end in a line
// feed, `text(row, column)` in each place. Empty when no row is left.
QString tabSeparatedText(const QModelIndexList& cells, int rowCount, const std::function<QString(int, int)>& text);

}  // namespace talvenor
