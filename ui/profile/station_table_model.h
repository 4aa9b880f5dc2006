#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "calc/station_table.h"

namespace talvenor {

// The station rows as the 逐桩高程表 tab shows them: computed once, each cell
// formatted only when a view asks for it, so a view scrolls through a long
// table without a text per cell kept anywhere.
class StationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<StationRow> rows, bool withGround);
    // Replaces `removeCount` rows from `first` on; rows elsewhere keep their
    // place, so a view keeps its scroll position and selection.
    void spliceRows(int first, int removeCount, std::vector<StationRow> rows);
    const std::vector<StationRow>& rows() const { return rows_; }
    bool withGround() const { return withGround_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<StationRow> rows_;
    bool withGround_ = false;
    QStringList header_;
};

}  // namespace talvenor
