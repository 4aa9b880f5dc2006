#pragma once

#include <QAbstractTableModel>

#include "calc/earthwork.h"
#include "calc/station_rows_update.h"

namespace talvenor {

// The 土方估算 tab's table: a row per station of the estimate (the station
// table's and the ground line's points between them), then
// 合计 and 填方−挖方. It keeps the estimate and follows the station table:
// built anew when the table is, spliced when a stretch of it changes (a
// drag), so the totals stay current at every step.
class EarthworkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const EarthworkEstimate& estimate() const { return estimate_; }
    void setEstimate(EarthworkEstimate estimate);
    void applyStationSplice(const StationRowsSplice& splice, const ProfileFigures& figures);
    // The row of the first total (合计).
    int totalsRow() const { return static_cast<int>(estimate_.rows().size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void totalsChanged();

private:
    EarthworkEstimate estimate_;
};

}  // namespace talvenor
