#pragma once

#include <QTableView>

namespace talvenor {

// The points table's view: Tab and Shift+Tab step through the editable
// cells only (桩号, 高程, 半径, then the next row), as a profile is typed;
// its columns fit their figures.
class PointsTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Every column as wide as its figures (judged on the first rows), so
    // that the whole of a point fits beside the drawing.
    void fitColumns();
    // After an edit the figures beside the typed ones may be wider or
    // narrower; their columns follow, judged on the rows in view so that an
    // edit of a long profile stays cheap.
    void fitDerivedColumns();
    // During a drag, judged on the rows in view that changed since the last
    // fit, and only wider: measuring every row in view on every frame would
    // cost more than the rest of the frame. The drag's end fits them again.
    void widenDerivedColumns();
    // The width that shows the first `columns` columns (every column: -1)
    // with figures as wide as a long job's.
    int wantedWidth(int columns = -1) const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void fitDerivedColumns(int first, int last, bool widenOnly);

    int changedFirst_ = -1, changedLast_ = -1;  // rows changed since the last fit; none: -1
};

}  // namespace talvenor
