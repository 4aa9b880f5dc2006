#include "ui/profile/curve_table_model.h"

namespace talvenor {

void CurveTableModel::setAlignment(std::shared_ptr<const VerticalAlignment> alignment)
{
    const int rows = alignment ? static_cast<int>(alignment->points().size()) : 0;
    auto figures = alignment ? std::make_unique<ProfileFigures>(*alignment) : nullptr;
    if (figures && figures_)
        figures->takeCurvesFrom(*figures_);
    if (rows > 0 && rows == rowCount()) {
        figures_ = std::move(figures);
        alignment_ = std::move(alignment);
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    figures_ = std::move(figures);
    alignment_ = std::move(alignment);
    endResetModel();
}

ReportTable CurveTableModel::table() const
{
    return alignment_ ? curveTableReport(*alignment_) : ReportTable{};
}

ReportCell CurveTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return curveTableCell(*figures_, static_cast<std::size_t>(row), static_cast<std::size_t>(column));
}

int CurveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !alignment_ ? 0 : static_cast<int>(alignment_->points().size());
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
