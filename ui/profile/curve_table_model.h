#pragma once

#include <QAbstractTableModel>

#include <memory>

#include "calc/job_solution.h"
#include "calc/report_tables.h"

namespace talvenor {

// The curve table (纵坡、竖曲线表) of an alignment as it is exported, each cell
// formatted only when a view asks for it, so that an edit costs no text for
// the rows out of sight.
class CurveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The profile a solution shows; none empties the table. A profile with as
    // many points as the one before keeps the view's rows, scroll and selection.
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // The whole table, for an export.
    ReportTable table() const;
    ReportCell cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const JobSolution> solution_;
    const VerticalAlignment* alignment() const { return solution_ ? solution_->shown.get() : nullptr; }
};

}  // namespace talvenor
