#include "ui/plan/plan_table_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "calc/plan/plan_tables.h"
#include "ui/plan/report_rows_model.h"
#include "ui/profile/table_views.h"

namespace talvenor {

ReportRows planTableRows(const JobSolution& solution, PlanTableTab::Table table)
{
    const PlanTables* tables = solution.planTables.get();
    if (table == PlanTableTab::Table::Curves) {
        if (!tables)
            return ReportRows{planCurveTableHeader(), 0, {}};
        return reportRows(tables->curveTable);
    }
    if (!tables)
        return ReportRows{coordinateTableHeader(), 0, {}};
    return coordinateTableRows(tables->coordinates);
}

PlanTableTab::PlanTableTab(Table table, QWidget* parent) : QWidget(parent), table_(table)
{
    const bool curves = table == Table::Curves;
    // Beside the profile's tables: no wider than they ask to be.
    setMinimumSize(100, 100);
    model_ = new ReportRowsModel(this);
    view_ = makeTableView(this, curves ? QStringLiteral("直线、曲线及转角表") : QStringLiteral("逐桩坐标表"));
    view_->setObjectName(curves ? QStringLiteral("planCurveView") : QStringLiteral("coordinateView"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    status_ = new QLabel(this);
    status_->setObjectName(curves ? QStringLiteral("planCurveStatus") : QStringLiteral("coordinateStatus"));
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(status_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons_);
    layout->addWidget(view_);
}

PlanTableTab::~PlanTableTab() = default;

void PlanTableTab::addExportAction(QAction* action)
{
    auto* button = new QToolButton(buttons_);
    button->setDefaultAction(action);
    buttons_->layout()->addWidget(button);
}

QString PlanTableTab::statusText() const { return status_->text(); }

void PlanTableTab::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    if (solution->planTables == shown_ && shown_)
        return;
    shown_ = solution->planTables;
    model_->setRows(planTableRows(*solution, table_));
    QString status;
    if (solution->planLayout.empty())
        status = QStringLiteral("没有平面线形");
    else if (!solution->plan)
        status = QStringLiteral("平面线形有错误（见平面图的交点表）");
    else if (table_ == Table::Coordinates)
        status = QString::fromStdString(shown_->coordinateStatus);
    else
        status = QStringLiteral("共 %1 个交点").arg(solution->plan->points().size());
    status_->setText(status);
}

}  // namespace talvenor
