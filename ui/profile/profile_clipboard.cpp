#include "ui/profile/profile_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <set>

#include "ui/profile/points_model.h"
#include "ui/profile/selection_text.h"

namespace talvenor {
namespace {

// The selected cells of a view as tab-separated rows of what it shows.
QString viewSelectionText(const QTableView& view)
{
    const QAbstractItemModel& model = *view.model();
    return tabSeparatedText(view.selectionModel()->selectedIndexes(), model.rowCount(),
                            [&model](int row, int column) { return model.index(row, column).data().toString(); });
}

}  // namespace

ProfileClipboard::ProfileClipboard(PointsModel& points, QTableView& pointsView, QList<QTableView*> readOnlyViews)
    : points_(points), pointsView_(pointsView), readOnlyViews_(std::move(readOnlyViews))
{
}

void ProfileClipboard::copy()
{
    QWidget* focused = QApplication::focusWidget();
    const auto readOnly = std::find(readOnlyViews_.begin(), readOnlyViews_.end(), focused);
    const QString text = readOnly != readOnlyViews_.end()
                             ? viewSelectionText(**readOnly)
                             : points_.copyText(pointsView_.selectionModel()->selectedIndexes());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void ProfileClipboard::cut()
{
    QItemSelectionModel* selection = pointsView_.selectionModel();
    const QModelIndexList cells = selection->selectedIndexes();
    if (cells.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(points_.copyText(cells));
    const QModelIndexList rows = selection->selectedRows();
    if (!rows.isEmpty()) {
        QList<int> numbers;
        for (const QModelIndex& row : rows)
            numbers << row.row();
        points_.removePoints(numbers);
    } else {
        points_.clearCells(cells);
    }
}

void ProfileClipboard::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    QItemSelectionModel* selection = pointsView_.selectionModel();
    const QModelIndex current = selection->currentIndex();
    const QModelIndexList rows = selection->selectedRows();
    int row = current.isValid() ? current.row() : points_.pointCount();
    PointsModel::PasteMode mode = PointsModel::PasteMode::Overwrite;
    if (!rows.isEmpty()) {
        mode = PointsModel::PasteMode::Insert;
        row = std::min_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.row() < b.row(); })->row();
    }
    const int column = current.isValid() ? current.column() : 0;
    const int pasted = points_.paste(text, row, column, mode);
    if (pasted == 0)
        return;
    const QModelIndex first = points_.index(row, mode == PointsModel::PasteMode::Insert ? 0 : column);
    const QModelIndex last = points_.index(row + pasted - 1, PointsModel::kEditableColumns - 1);
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void ProfileClipboard::clearCells()
{
    points_.clearCells(pointsView_.selectionModel()->selectedIndexes());
}

void ProfileClipboard::insertRow()
{
    const QModelIndex current = pointsView_.currentIndex();
    const int row = current.isValid() ? current.row() : points_.pointCount();
    points_.insertPoint(row);
    pointsView_.setCurrentIndex(points_.index(row, 0));
}

void ProfileClipboard::deleteRows()
{
    std::set<int> rows;
    for (const QModelIndex& index : pointsView_.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && pointsView_.currentIndex().isValid())
        rows.insert(pointsView_.currentIndex().row());
    points_.removePoints(QList<int>(rows.begin(), rows.end()));
}

}  // namespace talvenor
