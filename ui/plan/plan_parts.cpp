#include "ui/plan/plan_parts.h"

#include <QAction>

#include "ui/plan/plan_tab.h"
#include "ui/plan/plan_table_tab.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"

namespace talvenor {

PlanParts::PlanParts(JobDocument& document, JobFileCommands& files, QWidget* window)
    : QObject(window), document_(document)
{
    tab_ = new PlanTab(document, window);
    curves_ = new PlanTableTab(PlanTableTab::Table::Curves, window);
    curves_->setObjectName(QStringLiteral("planCurveTab"));
    coordinates_ = new PlanTableTab(PlanTableTab::Table::Coordinates, window);
    coordinates_->setObjectName(QStringLiteral("coordinateTab"));

    import_ = new QAction(QStringLiteral("导入平面线形(&P)…"), window);
    import_->setObjectName(QStringLiteral("importPlan"));
    exportCurves_ = new QAction(QStringLiteral("导出直线、曲线及转角表…"), window);
    exportCurves_->setObjectName(QStringLiteral("exportPlanCurves"));
    exportCoordinates_ = new QAction(QStringLiteral("导出逐桩坐标表…"), window);
    exportCoordinates_->setObjectName(QStringLiteral("exportCoordinates"));
    tab_->addFileAction(import_);
    curves_->addExportAction(exportCurves_);
    coordinates_->addExportAction(exportCoordinates_);

    connect(import_, &QAction::triggered, this, [&files] { files.importPlan(); });
    // What is written is the table of the solution at hand, which the rows read.
    connect(exportCurves_, &QAction::triggered, this, [this, &files] {
        const std::shared_ptr<const JobSolution> solution = document_.solution();
        files.exportTable(planTableRows(*solution, PlanTableTab::Table::Curves), QStringLiteral("导出直线、曲线及转角表"),
                          QStringLiteral("直线、曲线及转角表"));
    });
    connect(exportCoordinates_, &QAction::triggered, this, [this, &files] {
        const std::shared_ptr<const JobSolution> solution = document_.solution();
        files.exportTable(planTableRows(*solution, PlanTableTab::Table::Coordinates), QStringLiteral("导出逐桩坐标表"),
                          QStringLiteral("逐桩坐标表"));
    });
}

void PlanParts::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    tab_->showSolution(solution);
    curves_->showSolution(solution);
    coordinates_->showSolution(solution);
    const bool tables = solution->planTables != nullptr;
    exportCurves_->setEnabled(tables);
    exportCoordinates_->setEnabled(tables && !solution->planTables->coordinates.empty());
}

}  // namespace talvenor
