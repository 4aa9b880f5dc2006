#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "calc/report_tables.h"

namespace talvenor {

// A read-only table of report rows (ReportRows): the header and, row by
// row as the view asks for them, the cells as the writers print them. Keeps
// the row last formatted, so that a view asking cell by cell formats each
// row once.
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows other rows (whatever they hold must outlive the model's use of them).
    void setRows(ReportRows rows);
    const ReportRows& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ReportCell>& cells(int row) const;

    ReportRows rows_;
    mutable int cachedRow_ = -1;
    mutable std::vector<ReportCell> cached_;
};

}  // namespace talvenor
