#include "ui/profile/points_table_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>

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

void PointsTableView::fitColumns()
{
    resizeColumnsToContents();
    const int minimum = fontMetrics().horizontalAdvance(QStringLiteral("K0+000.000")) + 12;
    // The figures typed get room for a typical figure; the remark keeps the
    // width of what it holds (the user widens it for long remarks).
    for (int column = 0; column < PointsModel::kFigureColumns; ++column)
        setColumnWidth(column, std::max(columnWidth(column), column == 0 ? minimum : minimum * 3 / 4));
}

void PointsTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    changedFirst_ = changedFirst_ < 0 ? topLeft.row() : std::min(changedFirst_, topLeft.row());
    changedLast_ = std::max(changedLast_, bottomRight.row());
}

void PointsTableView::fitDerivedColumns()
{
    fitDerivedColumns(0, std::numeric_limits<int>::max(), false);
}

void PointsTableView::widenDerivedColumns()
{
    if (changedFirst_ >= 0)
        fitDerivedColumns(changedFirst_, changedLast_, true);
}

void PointsTableView::fitDerivedColumns(int first, int last, bool widenOnly)
{
    changedFirst_ = changedLast_ = -1;
    if (!model())
        return;
    first = std::max({first, rowAt(0), 0});
    const int lastInView = rowAt(viewport()->height() - 1);
    last = std::min(last, lastInView < 0 ? model()->rowCount() - 1 : lastInView);
    const int grid = showGrid() ? 1 : 0;
    for (int column = PointsModel::kEditableColumns; column < model()->columnCount(); ++column) {
        int width = widenOnly ? columnWidth(column) : horizontalHeader()->sectionSizeHint(column);
        for (int row = first; row <= last; ++row)
            width = std::max(width, sizeHintForIndex(model()->index(row, column)).width() + grid);
        if (width != columnWidth(column))
            setColumnWidth(column, width);
    }
}

namespace {

// The widest figure a long job's column commonly holds: stations past K10,
// elevations and lengths to a thousand metres, grades to -10 %.
QString widestCommonText(int column)
{
    switch (column) {
    case PointsModel::Chainage:
    case PointsModel::Bvc:
    case PointsModel::Evc: return QStringLiteral("K10+000.000");
    case PointsModel::Radius: return QStringLiteral("10000");
    case PointsModel::GradeIn:
    case PointsModel::GradeOut: return QStringLiteral("-10.000");
    case PointsModel::E: return QStringLiteral("10.000");
    case PointsModel::Kind: return QStringLiteral("无竖曲线");
    case PointsModel::Elevation:
    case PointsModel::GradeLength:
    case PointsModel::T:
    case PointsModel::L: return QStringLiteral("1000.000");
    default: return {};  // text columns: their heading
    }
}

}  // namespace

int PointsTableView::wantedWidth(int columns) const
{
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    int width = verticalHeader()->sizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    const int shown = model() ? (columns < 0 ? model()->columnCount() : std::min(columns, model()->columnCount())) : 0;
    for (int column = 0; column < shown; ++column) {
        const int heading = horizontalHeader()->sectionSizeHint(column);
        width += std::max({columnWidth(column), heading, fontMetrics().horizontalAdvance(widestCommonText(column)) + padding});
    }
    return width;
}

}  // namespace talvenor
