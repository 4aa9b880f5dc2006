#pragma once

#include <QAbstractTableModel>

#include <memory>

#include "calc/job_solution.h"

namespace talvenor {

class JobDocument;

// The route in plan's points as the designer types them: 交点号, X, Y, R,
// Ls1 and Ls2, QD first and ZD last, from the solution shown. A last, empty
// row takes a new end point once its X or Y is typed (the other taken from
// the point before it). Each change is one undo step; a figure that does
// not read is refused (editRefused says why), and the cells of a layout that
// forms no route are marked with its problems.
class PlanPointsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, X, Y, Radius, SpiralIn, SpiralOut, ColumnCount };

    explicit PlanPointsModel(JobDocument& document, QObject* parent = nullptr);

    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    int pointCount() const;
    bool isNewPointRow(int row) const { return row == pointCount(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editRefused(const QString& reason);

private:
    // The problem of a cell, or empty.
    QString problemAt(int row, int column) const;

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
};

}  // namespace talvenor
