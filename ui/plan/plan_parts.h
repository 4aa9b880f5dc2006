#pragma once

#include <QObject>

#include <memory>

#include "calc/job_solution.h"

class QAction;
class QWidget;

namespace talvenor {

class JobDocument;
class JobFileCommands;
class PlanTab;
class PlanTableTab;

// The route in plan's parts of the profile window: the 平面图 tab, the tabs
// of its two tables, and their file commands (导入平面线形, the tables'
// export to CSV or XLSX), all showing the solution they are given.
class PlanParts : public QObject {
    Q_OBJECT
public:
    PlanParts(JobDocument& document, JobFileCommands& files, QWidget* window);

    void showSolution(const std::shared_ptr<const JobSolution>& solution);

    PlanTab& tab() { return *tab_; }
    PlanTableTab& curveTab() { return *curves_; }
    PlanTableTab& coordinateTab() { return *coordinates_; }
    QAction* importAction() const { return import_; }
    QAction* exportCurvesAction() const { return exportCurves_; }
    QAction* exportCoordinatesAction() const { return exportCoordinates_; }

private:
    JobDocument& document_;
    PlanTab* tab_ = nullptr;
    PlanTableTab* curves_ = nullptr;
    PlanTableTab* coordinates_ = nullptr;
    QAction* import_ = nullptr;
    QAction* exportCurves_ = nullptr;
    QAction* exportCoordinates_ = nullptr;
};

}  // namespace talvenor
