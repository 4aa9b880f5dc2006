#include "ui/plan/plan_editor.h"

#include "calc/plan/plan_edits.h"
#include "ui/plan/plan_view.h"
#include "ui/profile/job_document.h"

namespace talvenor {

PlanEditor::PlanEditor(JobDocument& document, PlanView& view, QObject* parent)
    : QObject(parent), document_(document), view_(view)
{
    connect(&view, &PlanView::pointDragStarted, this, [this](int index) {
        dragged_ = index;
        document_.beginLivePlanEdit();
    });
    connect(&view, &PlanView::pointDragged, this, [this](int index, double x, double y) { dragTo(index, x, y); });
    connect(&view, &PlanView::pointDragFinished, this, [this](int index) {
        dragged_ = -1;
        const QString name = QString::fromStdString(intersectionName(document_.job().plan.points, std::size_t(index)));
        document_.endLiveEdit(QStringLiteral("拖动 %1").arg(name));
    });
    connect(&view, &PlanView::pointDragCancelled, this, [this](int) {
        dragged_ = -1;
        document_.cancelLiveEdit();
    });
    connect(&view, &PlanView::insertRequested, this, &PlanEditor::insertPoint);
    connect(&view, &PlanView::deleteRequested, this, &PlanEditor::deletePoint);
}

void PlanEditor::dragTo(int index, double x, double y)
{
    const PlanLayout& current = document_.job().plan;
    if (index < 0 || std::size_t(index) >= current.points.size())
        return;
    const SnapSettings& snap = document_.job().settings.snap;
    PlanLayout moved = withPointMoved(current, std::size_t(index), x, y, snap.enabled ? snap.chainageStep : 0);
    IntersectionPoint& p = moved.points[std::size_t(index)];
    if (!(p.radius > 0))
        if (const std::optional<double> radius = fittingRadius(moved, std::size_t(index)))
            p.radius = *radius;
    std::string problem;
    if (document_.tryLivePlan(moved, &problem))
        emit message(QString());
    else
        emit message(QString::fromStdString(problem));
}

bool PlanEditor::insertPoint(int before, double x, double y)
{
    const PlanLayout& current = document_.job().plan;
    if (before <= 0 || std::size_t(before) >= current.points.size())
        return false;
    if (!document_.setPlan(QStringLiteral("插入交点"), withPointInserted(current, std::size_t(before), x, y)))
        return false;
    view_.setSelectedPoint(before);
    return true;
}

bool PlanEditor::deletePoint(int index)
{
    const PlanLayout& current = document_.job().plan;
    if (index < 0 || std::size_t(index) >= current.points.size())
        return false;
    const QString name = QString::fromStdString(intersectionName(current.points, std::size_t(index)));
    PlanEditResult result = withoutPoint(current, std::size_t(index));
    if (!result.refusal.empty()) {
        emit message(QString::fromStdString(result.refusal));
        return false;
    }
    if (!document_.setPlan(QStringLiteral("删除 %1").arg(name), std::move(result.layout)))
        return false;
    view_.setSelectedPoint(-1);
    return true;
}

}  // namespace talvenor
