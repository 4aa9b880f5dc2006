#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "calc/design_check.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The design check's findings: 严重程度, 位置 and 说明, one row each.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFindings(std::vector<DesignFinding> findings, const VerticalAlignment* alignment);
    // The point a finding is about (a grade's first point for grade findings).
    int pointOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<DesignFinding> findings_;
    std::vector<double> chainages_;  // of the points the findings name
};

}  // namespace talvenor
