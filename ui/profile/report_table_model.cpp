#include "ui/profile/report_table_model.h"

namespace talvenor {

void ReportTableModel::setTable(ReportTable table)
{
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(table_.header[section]);
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto& row = table_.rows[index.row()];
    const ReportCell cell = index.column() < static_cast<int>(row.size()) ? row[index.column()] : ReportCell{};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(cellText(cell));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(std::holds_alternative<double>(cell) ? Qt::AlignRight | Qt::AlignVCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace talvenor
