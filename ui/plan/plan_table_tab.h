#pragma once

#include <QWidget>

#include <memory>

#include "calc/job_solution.h"

class QLabel;
class QTableView;

namespace talvenor {

class ReportRowsModel;

// A tab of one of the plan's tables (直线、曲线及转角表 or 逐桩坐标表): the
// table of the solution shown, a line saying how many rows it has or why it
// has none, and the export command the window gives it.
class PlanTableTab : public QWidget {
    Q_OBJECT
public:
    enum class Table { Curves, Coordinates };
    PlanTableTab(Table table, QWidget* parent = nullptr);
    ~PlanTableTab() override;

    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    void addExportAction(QAction* action);
    QTableView* view() const { return view_; }
    ReportRowsModel& model() { return *model_; }
    QString statusText() const;

private:
    Table table_;
    std::shared_ptr<const PlanTables> shown_;  // what the rows read
    ReportRowsModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* buttons_ = nullptr;
};

// The rows of a solution's plan table for a view or a writer (what they
// read is the solution's, which must outlive them); none without a plan.
ReportRows planTableRows(const JobSolution& solution, PlanTableTab::Table table);

}  // namespace talvenor
