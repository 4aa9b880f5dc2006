#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

#include "calc/exact_figures.h"
#include "calc/job_solution.h"
#include "calc/report_tables.h"
#include "calc/station_table.h"

namespace talvenor {

// The station rows as the 逐桩高程表 tab shows them: computed once, each cell
// formatted only when a view asks for it, so a view scrolls through a long
// table without a text per cell kept anywhere.
class StationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The station table of a solution; when its rows were spliced from the
    // rows shown, only those rows change, so a view keeps its scroll
    // position and selection.
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    const ChunkedRows<StationRow>& rows() const { return rows_; }
    bool withGround() const { return figures_ && figures_->hasGround(); }
    // What the rows' figures are worked out from; none without rows.
    const ProfileFigures* figures() const { return figures_.get(); }
    // The whole table, for an export or a print.
    ReportTable table() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // A view asks for a row's cells one after another; the row's figures are
    // worked out once for all of them.
    const std::vector<QString>& rowTexts(int row) const;

    ChunkedRows<StationRow> rows_;
    std::shared_ptr<const JobSolution> solution_;  // keeps the stationing the look refers to
    StationTableLook look_;
    std::shared_ptr<const ProfileFigures> figures_;
    QStringList header_;
    mutable int textsRow_ = -1;  // none: the rows or figures changed
    mutable std::vector<QString> texts_;
};

}  // namespace talvenor
