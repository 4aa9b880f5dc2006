#include "ui/plan/report_rows_model.h"

namespace talvenor {

void ReportRowsModel::setRows(ReportRows rows)
{
    const bool sameShape = rows.header == rows_.header && rows.count == rows_.count;
    if (!sameShape)
        beginResetModel();
    rows_ = std::move(rows);
    cachedRow_ = -1;
    if (!sameShape)
        endResetModel();
    else if (rows_.count > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.count);
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.header.size());
}

const std::vector<ReportCell>& ReportRowsModel::cells(int row) const
{
    if (row != cachedRow_) {
        cached_.clear();
        rows_.fill(std::size_t(row), cached_);
        cachedRow_ = row;
    }
    return cached_;
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::vector<ReportCell>& row = cells(index.row());
    const std::size_t column = std::size_t(index.column());
    if (column >= row.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(cellText(row[column]));
    case Qt::TextAlignmentRole:
        return std::holds_alternative<Fixed3>(row[column]) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && std::size_t(section) < rows_.header.size()
               ? QString::fromStdString(rows_.header[std::size_t(section)])
               : QVariant();
}

}  // namespace talvenor
