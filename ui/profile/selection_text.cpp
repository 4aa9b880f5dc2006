#include "ui/profile/selection_text.h"

#include <algorithm>
#include <climits>

namespace talvenor {

QString tabSeparatedText(const QModelIndexList& cells, int rowCount, const std::function<QString(int, int)>& text)
{
    if (cells.isEmpty())
        return {};
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QModelIndex& index : cells) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    bottom = std::min(bottom, rowCount - 1);
    QString lines;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                lines += QLatin1Char('\t');
            lines += text(r, c);
        }
        lines += QLatin1Char('\n');
    }
    return lines;
}

}  // namespace talvenor
