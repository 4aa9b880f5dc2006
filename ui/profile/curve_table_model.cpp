#include "ui/profile/curve_table_model.h"

namespace talvenor {

void CurveTableModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    if (solution_ && solution_->shown == solution->shown && solution_->figures == solution->figures
        && solution_->chainBreaks == solution->chainBreaks) {
        solution_ = solution;
        return;
    }
    const int rows = solution->shown ? static_cast<int>(solution->shown->points().size()) : 0;
    if (rows > 0 && rows == rowCount()) {
        solution_ = solution;
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    solution_ = solution;
    endResetModel();
}

ReportTable CurveTableModel::table() const
{
    return alignment() ? curveTableReport(*alignment(), solution_->stationing) : ReportTable{};
}

ReportCell CurveTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return curveTableCell(*solution_->figures, static_cast<std::size_t>(row), static_cast<std::size_t>(column),
                          solution_->stationing);
}

int CurveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !alignment() ? 0 : static_cast<int>(alignment()->points().size());
}

int CurveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(curveTableHeader().size());
}

QVariant CurveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(curveTableHeader()[static_cast<std::size_t>(section)]);
}

QVariant CurveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const ReportCell value = cell(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return QString::fromStdString(cellText(value));
    return QVariant::fromValue(std::holds_alternative<Fixed3>(value) ? Qt::AlignRight | Qt::AlignVCenter
                                                                     : Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace talvenor
