#include "ui/plan/plan_tab.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/plan/plan_editor.h"
#include "ui/plan/plan_points_model.h"
#include "ui/plan/plan_view.h"
#include "ui/profile/job_document.h"
#include "ui/profile/table_views.h"

namespace talvenor {

PlanTab::PlanTab(JobDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("planTab"));
    // The tab shares the profile drawing's place: it asks no more room than the drawing.
    setMinimumSize(200, 150);
    points_ = new PlanPointsModel(document, this);
    pointsView_ = makeTableView(this, QStringLiteral("交点表"));
    pointsView_->setObjectName(QStringLiteral("planPointsView"));
    pointsView_->setModel(points_);
    // Coordinates as surveyors give them (eight digits before the point) show whole.
    pointsView_->horizontalHeader()->setDefaultSectionSize(
        pointsView_->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 12);
    for (int column : {PlanPointsModel::X, PlanPointsModel::Y})
        pointsView_->setColumnWidth(column, pointsView_->fontMetrics().horizontalAdvance(QStringLiteral("38512000.000")) + 12);
    pointsView_->setToolTip(QStringLiteral("X 为北坐标，Y 为东坐标，单位米；R 为圆曲线半径，Ls1、Ls2 为前后缓和曲线长，"
                                           "起点和终点不设曲线。在最后一行输入 X 或 Y 添加终点"));
    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("planStartStation"));
    start_->setAccessibleName(QStringLiteral("起点桩号"));
    start_->setMinimumWidth(start_->fontMetrics().horizontalAdvance(QStringLiteral("K000+000.000")) + 12);
    auto* insert = new QPushButton(QStringLiteral("插入交点"), this);
    insert->setObjectName(QStringLiteral("insertPlanPoint"));
    auto* remove = new QPushButton(QStringLiteral("删除交点"), this);
    remove->setObjectName(QStringLiteral("deletePlanPoint"));
    // The start station on a line of its own, the commands on the next: the
    // pane stays narrow beside the drawing.
    auto* startRow = new QHBoxLayout;
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->addWidget(buddyLabel(QStringLiteral("起点桩号(&Q)："), start_, this));
    startRow->addWidget(start_);
    startRow->addStretch(1);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(insert);
    row->addWidget(remove);
    row->addStretch(1);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(startRow);
    leftLayout->addWidget(buttons_);
    leftLayout->addWidget(pointsView_);

    view_ = new PlanView(this);
    view_->setObjectName(QStringLiteral("planView"));
    view_->setAccessibleName(QStringLiteral("平面图"));
    editor_ = new PlanEditor(document, *view_, this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(view_);
    // The drawing takes the most of the room; the table scrolls.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({250, 750});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(insert, &QPushButton::clicked, this, &PlanTab::insertPoint);
    connect(remove, &QPushButton::clicked, this, &PlanTab::deleteSelected);
    connect(start_, &QLineEdit::editingFinished, this, [this] { setStartStation(start_->text()); });
    connect(editor_, &PlanEditor::message, this, &PlanTab::message);
    connect(points_, &PlanPointsModel::editRefused, this, &PlanTab::message);
    // The point selected in the table is the one selected in the view, and the other way.
    connect(pointsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool point = current.isValid() && !points_->isNewPointRow(current.row());
                view_->setSelectedPoint(point ? current.row() : -1);
            });
    connect(view_, &PlanView::pointClicked, this, &PlanTab::selectPoint);
}

PlanTab::~PlanTab() = default;

void PlanTab::addFileAction(QAction* action)
{
    auto* button = new QToolButton(buttons_);
    button->setDefaultAction(action);
    buttons_->layout()->addWidget(button);
}

void PlanTab::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    points_->showSolution(solution);
    view_->showSolution(solution);
    view_->setEditable(!document_.isLiveEditing() || view_->isDraggingPoint());
    if (!start_->hasFocus()) {
        showing_ = true;
        start_->setText(QString::fromStdString(solution->stationing.text(solution->planLayout.startStation)));
        showing_ = false;
    }
}

void PlanTab::selectPoint(int index)
{
    if (index < 0 || index >= points_->pointCount())
        return;
    pointsView_->selectionModel()->setCurrentIndex(points_->index(index, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->setSelectedPoint(index);
}

void PlanTab::setStartStation(const QString& text)
{
    if (showing_)
        return;
    const Stationing::Reading reading = document_.solution()->stationing.read(text.trimmed().toStdString());
    const std::optional<double> station = reading.continuous;
    if (!station) {
        emit message(QStringLiteral("起点桩号“%1”：%2").arg(text, QString::fromStdString(reading.problem)));
        return;
    }
    PlanLayout plan = document_.job().plan;
    if (plan.startStation == *station)
        return;
    plan.startStation = *station;
    document_.setPlan(QStringLiteral("修改起点桩号"), std::move(plan));
}

void PlanTab::insertPoint()
{
    const PlanLayout& plan = document_.job().plan;
    if (plan.points.size() < 2) {
        emit message(QStringLiteral("先输入起点和终点，再插入交点"));
        return;
    }
    const int selected = view_->selectedPoint();
    const std::size_t before = selected >= 1 ? std::size_t(selected) : plan.points.size() - 1;
    const IntersectionPoint& a = plan.points[before - 1];
    const IntersectionPoint& b = plan.points[before];
    editor_->insertPoint(int(before), (a.x + b.x) / 2, (a.y + b.y) / 2);
}

void PlanTab::deleteSelected()
{
    const QModelIndex current = pointsView_->currentIndex();
    const int selected = current.isValid() && !points_->isNewPointRow(current.row()) ? current.row() : view_->selectedPoint();
    if (selected < 0) {
        emit message(QStringLiteral("先选择要删除的交点"));
        return;
    }
    editor_->deletePoint(selected);
}

}  // namespace talvenor
