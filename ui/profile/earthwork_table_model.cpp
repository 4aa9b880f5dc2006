#include "ui/profile/earthwork_table_model.h"

#include <QFont>

#include "calc/earthwork_report.h"

namespace talvenor {

void EarthworkTableModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    if (solution->earthwork == estimate_)
        return;
    const StationRowsChange& change = solution->earthworkRowsChange;
    if (change.kind != StationRowsChange::Kind::Splice || solution->earthwork->shape() != estimate_->shape()) {
        beginResetModel();
        estimate_ = solution->earthwork;
        endResetModel();
        return;
    }
    const int first = change.first;
    const int removed = change.removed;
    const int inserted = change.inserted;
    if (inserted > removed)
        beginInsertRows({}, first + removed, first + inserted - 1);
    else if (removed > inserted)
        beginRemoveRows({}, first + inserted, first + removed - 1);
    estimate_ = solution->earthwork;
    if (inserted > removed)
        endInsertRows();
    else if (removed > inserted)
        endRemoveRows();
    // The rows put in, the row after them (its volumes) and the totals.
    const int last = std::min(first + inserted, totalsRow() - 1);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    emit dataChanged(index(totalsRow(), 0), index(rowCount() - 1, columnCount() - 1));
}

int EarthworkTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : totalsRow() + static_cast<int>(kEarthworkTotalRows);
}

int EarthworkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(earthworkTableHeader().size());
}

QVariant EarthworkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < totalsRow() ? QVariant(section + 1) : QVariant(QString());
    static const QStringList units{{}, QStringLiteral("(m)"), QStringLiteral("(m)"), QStringLiteral("(m²)"),
                                   QStringLiteral("(m²)"), QStringLiteral("(m³)"), QStringLiteral("(m³)")};
    const auto& header = earthworkTableHeader();
    if (section < 0 || section >= static_cast<int>(header.size()))
        return {};
    return QString::fromStdString(header[std::size_t(section)]) + units.value(section);
}

QVariant EarthworkTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const auto column = std::size_t(index.column());
    const bool total = row >= totalsRow();
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cellText(total ? earthworkTotalCell(*estimate_, std::size_t(row - totalsRow()), column)
                                                     : earthworkTableCell(estimate_->rows()[std::size_t(row)], column)));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default: return {};
    }
}

}  // namespace talvenor
