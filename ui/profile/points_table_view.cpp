#include "ui/profile/points_table_view.h"

#include <algorithm>

#include "ui/profile/points_model.h"

namespace talvenor {

QModelIndex PointsTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    // The figures lead each row and Tab moves through them; the remark
    // after them is reached with the arrow keys or the mouse.
    int editable = 0;
    while (editable < std::min(model()->columnCount(), PointsModel::kFigureColumns)
           && (model()->flags(model()->index(current.row(), editable)) & Qt::ItemIsEditable))
        ++editable;
    if (editable == 0)
        return QTableView::moveCursor(cursorAction, modifiers);
    const int row = current.row();
    const int column = std::min(current.column(), editable - 1);
    if (cursorAction == MoveNext) {
        if (current.column() < editable - 1)
            return model()->index(row, column + 1);
        return row + 1 < model()->rowCount() ? model()->index(row + 1, 0) : QModelIndex();
    }
    if (current.column() > 0)
        return model()->index(row, current.column() >= editable ? editable - 1 : column - 1);
    return row > 0 ? model()->index(row - 1, editable - 1) : QModelIndex();
}

}  // namespace talvenor
