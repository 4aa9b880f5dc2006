#include "ui/profile/station_table_model.h"

#include <algorithm>

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void StationTableModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    const StationRowsChange& change = solution->stationRowsChange;
    const bool withGround = solution->figures && solution->figures->hasGround();
    look_.stationing = &solution->stationing;
    const bool continuous = solution->settings.stationTable.continuousColumn;
    const bool sameHeader = !header_.isEmpty() && withGround == this->withGround() && continuous == look_.continuousColumn
                            && (!solution_ || solution_->chainBreaks == solution->chainBreaks);
    solution_ = solution;
    look_.continuousColumn = continuous;
    look_.withGround = withGround;
    textsRow_ = -1;
    if (!sameHeader || change.kind == StationRowsChange::Kind::Rebuild) {
        beginResetModel();
        header_.clear();
        for (const std::string& name : stationTableHeader(look_))
            header_ << qs(name);
        rows_ = solution->stationRows;
        figures_ = solution->figures;
        endResetModel();
        return;
    }
    if (change.kind == StationRowsChange::Kind::Same) {
        if (figures_ != solution->figures && !rows_.empty()) {
            figures_ = solution->figures;
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
        rows_ = solution->stationRows;
        figures_ = solution->figures;
        return;
    }
    const int first = change.first;
    const int common = std::min(change.removed, change.inserted);
    if (change.inserted > change.removed) {
        beginInsertRows({}, first + common, first + change.inserted - 1);
        rows_ = solution->stationRows;
        figures_ = solution->figures;
        endInsertRows();
    } else if (change.removed > change.inserted) {
        beginRemoveRows({}, first + common, first + change.removed - 1);
        rows_ = solution->stationRows;
        figures_ = solution->figures;
        endRemoveRows();
    }
    rows_ = solution->stationRows;
    figures_ = solution->figures;
    if (common > 0)
        emit dataChanged(index(first, 0), index(first + common - 1, columnCount() - 1));
}

const std::vector<QString>& StationTableModel::rowTexts(int row) const
{
    if (row != textsRow_) {
        std::vector<ReportCell> cells;
        stationTableRows(*figures_, rows_, look_).fill(std::size_t(row), cells);
        texts_.clear();
        for (const ReportCell& cell : cells)
            texts_.push_back(qs(cellText(cell)));
        textsRow_ = row;
    }
    return texts_;
}

ReportTable StationTableModel::table() const
{
    return figures_ ? stationTableReport(*figures_, rows_, look_) : ReportTable{};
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
