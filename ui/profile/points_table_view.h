#pragma once

#include <QTableView>

namespace talvenor {

// The points table's view: Tab and Shift+Tab step through the editable
// cells only (桩号, 高程, 半径, then the next row), as a profile is typed.
class PointsTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace talvenor
