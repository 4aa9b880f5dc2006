#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "calc/design_check.h"
#include "calc/job_solution.h"

namespace talvenor {

// The design check's findings: 严重程度, 位置 and 说明, one row each.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The findings of the profile a solution shows.
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // The point a finding is about (a grade's first point for grade
    // findings); -1 for the plan chapter's.
    int pointOf(int row) const;
    // The intersection point a finding of the plan chapter is about; -1 for the others.
    int intersectionOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const JobSolution> solution_;
    const std::vector<DesignFinding>& findings() const;
};

}  // namespace talvenor
