#pragma once

#include <QAbstractTableModel>

#include <memory>

#include "calc/earthwork.h"
#include "calc/job_solution.h"

namespace talvenor {

// The 土方估算 tab's table: a row per row of the solution's estimate (the
// station table's stations and the ground line's points between them), then
// 合计 and 填方−挖方; when a stretch of the station table changed (a drag),
// only its rows and the totals change.
class EarthworkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const EarthworkEstimate& estimate() const { return *estimate_; }
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // The row of the first total (合计).
    int totalsRow() const { return static_cast<int>(estimate_->rows().size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const EarthworkEstimate> estimate_ = std::make_shared<const EarthworkEstimate>();
};

}  // namespace talvenor
