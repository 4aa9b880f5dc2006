#include "ui/profile/station_table_model.h"

#include <algorithm>

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void StationTableModel::setRows(std::vector<StationRow> rows, std::shared_ptr<const ProfileFigures> figures)
{
    beginResetModel();
    if (!figures)
        rows.clear();
    const bool withGround = figures && figures->hasGround();
    if (header_.isEmpty() || withGround != this->withGround()) {
        header_.clear();
        for (const std::string& name : stationTableHeader(withGround))
            header_ << qs(name);
    }
    rows_ = std::move(rows);
    figures_ = std::move(figures);
    textsRow_ = -1;
    endResetModel();
}

void StationTableModel::spliceRows(int first, int removeCount, std::vector<StationRow> rows,
                                   std::shared_ptr<const ProfileFigures> figures)
{
    figures_ = std::move(figures);
    textsRow_ = -1;
    const int inserted = static_cast<int>(rows.size());
    const int common = std::min(removeCount, inserted);
    std::move(rows.begin(), rows.begin() + common, rows_.begin() + first);
    if (common > 0)
        emit dataChanged(index(first, 0), index(first + common - 1, columnCount() - 1));
    if (inserted > removeCount) {
        beginInsertRows({}, first + common, first + inserted - 1);
        rows_.insert(rows_.begin() + first + common, std::make_move_iterator(rows.begin() + common),
                     std::make_move_iterator(rows.end()));
        endInsertRows();
    } else if (removeCount > inserted) {
        beginRemoveRows({}, first + common, first + removeCount - 1);
        rows_.erase(rows_.begin() + first + common, rows_.begin() + first + removeCount);
        endRemoveRows();
    }
}

const std::vector<QString>& StationTableModel::rowTexts(int row) const
{
    if (row != textsRow_) {
        std::vector<ReportCell> cells;
        stationTableRows(*figures_, rows_).fill(std::size_t(row), cells);
        texts_.clear();
        for (const ReportCell& cell : cells)
            texts_.push_back(qs(cellText(cell)));
        textsRow_ = row;
    }
    return texts_;
}

ReportTable StationTableModel::table() const
{
    return figures_ ? stationTableReport(*figures_, rows_) : ReportTable{};
}

int StationTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant StationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return header_.value(section);
}

QVariant StationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole) {
        const std::vector<QString>& texts = rowTexts(index.row());
        return index.column() < int(texts.size()) ? texts[std::size_t(index.column())] : QString();
    }
    if (role == Qt::TextAlignmentRole) {
        const bool remarks = index.column() == columnCount() - 1;
        return QVariant::fromValue(remarks ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace talvenor
