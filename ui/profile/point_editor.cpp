#include "ui/profile/point_editor.h"

#include <cmath>

#include "calc/drag_snap.h"
#include "calc/point_names.h"
#include "ui/dialogs.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_view.h"

namespace talvenor {
namespace {

const QString kMoveText = QStringLiteral("移动变坡点");

QString qs(const std::string& text) { return QString::fromStdString(text); }

MoveConstraint constraintOf(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        return MoveConstraint::KeepChainage;
    if (modifiers & Qt::ControlModifier)
        return MoveConstraint::KeepElevation;
    return MoveConstraint::Free;
}

}  // namespace

PointEditor::PointEditor(JobDocument& document, ProfileView& view, PlaceDialog& places, MessageBox& messages,
                         QObject* parent)
    : QObject(parent), document_(document), view_(view), places_(places), messages_(messages)
{
    connect(&view_, &ProfileView::pointDragStarted, this, &PointEditor::startDrag);
    connect(&view_, &ProfileView::pointDragged, this, &PointEditor::drag);
    connect(&view_, &ProfileView::pointDragFinished, this, &PointEditor::finishDrag);
    connect(&view_, &ProfileView::pointDragCancelled, this, &PointEditor::cancelDrag);
    connect(&view_, &ProfileView::lineDoubleClicked, this, &PointEditor::insertAt);
    connect(&view_, &ProfileView::pointDeleteRequested, this, &PointEditor::remove);
    connect(&view_, &ProfileView::pointNudged, this, &PointEditor::nudge);
    // An undo, a redo or another edit during a drag ends it.
    connect(&document_, &JobDocument::liveEditCancelled, this, [this] {
        dragged_ = -1;
        view_.endPointDrag();
    });
}

SnapSettings PointEditor::snap() const { return document_.job().settings.snap; }

const VerticalAlignment* PointEditor::alignment() const { return document_.solution()->alignment.get(); }

int PointEditor::pointCount() const { return int(document_.job().points.size()); }

// A keyboard move stops where the profile would have a problem (two curves
// overlapping): the drawing shows only profiles without one.
PointsEdit PointEditor::checked(PointsEdit edit)
{
    if (!edit.done())
        return edit;
    const std::vector<AlignmentProblem> problems = validateAlignment(edit.points);
    if (problems.empty())
        return edit;
    return PointsEdit{{}, problems.front().message};
}

void PointEditor::report(const PointsEdit& edit)
{
    emit message(qs(edit.done() ? edit.note : edit.refusal));
}

void PointEditor::startDrag(int k)
{
    const VerticalAlignment* shown = alignment();
    if (!shown || k < 0 || k >= pointCount()) {
        view_.endPointDrag();
        return;
    }
    dragStart_ = shown->points();
    dragged_ = k;
    document_.beginLiveEdit();
}

// The snapping of a drag of point k at the drawing's scale: a pixel's worth
// of chainage, and of grade over the grade the point is snapped on.
SnapSettings PointEditor::dragSnapping(std::size_t k) const
{
    const ProfileMapping& m = view_.mapping();
    const std::size_t other = k == 0 ? 1 : k - 1;
    const double run = other < dragStart_.size() ? std::fabs(dragStart_[k].chainage - dragStart_[other].chainage) : 0;
    const double gradePerPixel = run > 0 ? m.verticalMetresPerUnit() / run : 0;
    return dragSnap(snap(), m.metresPerUnit(), gradePerPixel);
}

// A drag never stops dead: where the point would make curves overlap it
// slides along the limit, or the curve it pushes shrinks, and the status
// line says which.
void PointEditor::drag(int k, double chainage, double elevation, Qt::KeyboardModifiers modifiers)
{
    if (k != dragged_ || !document_.isLiveEditing())
        return;
    const EditingSettings& editing = document_.job().settings.editing;
    MoveOptions options;
    options.snap = dragSnapping(std::size_t(k));
    options.constraint = constraintOf(modifiers);
    options.shrinkRadius = editing.shrinkOnOverlap;
    options.radiusStep = editing.radiusStep;
    options.exaggeration = view_.mapping().exaggeration();
    PointsEdit edit = movePointApart(dragStart_, std::size_t(k), chainage, elevation, options);
    // The move is checked once, by the solution it makes.
    if (edit.done() && !document_.tryLive(edit.points, &edit.refusal) && edit.refusal.empty())
        edit.refusal = "无法移动";
    report(edit);
}

void PointEditor::finishDrag(int k)
{
    if (k != dragged_)
        return;
    dragged_ = -1;
    document_.endLiveEdit(kMoveText);
}

void PointEditor::cancelDrag(int k)
{
    if (k != dragged_)
        return;
    dragged_ = -1;
    document_.cancelLiveEdit();
    emit message(QString());
}

void PointEditor::insertAt(double chainage)
{
    const VerticalAlignment* shown = alignment();
    if (!shown)
        return;
    const double at = snappedChainage(chainage, snap());
    const PointsEdit edit = insertPointOnLine(*shown, at);
    report(edit);
    if (!edit.done())
        return;
    document_.setPoints(QStringLiteral("插入变坡点"), edit.points);
    int index = 0;
    while (edit.points[std::size_t(index)].chainage < at)
        ++index;
    emit pointSelected(index);
}

void PointEditor::remove(int k)
{
    if (!document_.job().unread.empty() || k < 0 || k >= pointCount())
        return;
    std::vector<AlignmentPoint> fewer = document_.job().points;
    fewer.erase(fewer.begin() + k);
    document_.setPoints(QStringLiteral("删除变坡点"), fewer);
    if (!fewer.empty())
        emit pointSelected(std::min(k, static_cast<int>(fewer.size()) - 1));
}

void PointEditor::nudge(int k, int chainageSteps, int gradeSteps)
{
    const VerticalAlignment* shown = alignment();
    if (!shown || k < 0 || k >= pointCount())
        return;
    const PointsEdit edit = checked(nudgePoint(shown->points(), std::size_t(k), chainageSteps, gradeSteps, snap()));
    report(edit);
    if (edit.done())
        document_.setPoints(kMoveText, edit.points);
}

bool PointEditor::curveThrough(int k)
{
    const VerticalAlignment* shown = alignment();
    const QString caption = QStringLiteral("竖曲线通过");
    if (!shown) {
        const auto& problems = document_.solution()->problems;
        messages_.showError(QStringLiteral("纵断面有错误，请先改正：")
                            + (problems.empty() ? QString() : qs(problems.front().message)));
        return false;
    }
    const int count = pointCount();
    if (k <= 0 || k + 1 >= count) {
        messages_.showError(QStringLiteral("请先在变坡点表或纵断面图中选中一个中间变坡点（起点和终点不设竖曲线）。"));
        return false;
    }
    const AlignmentPoint& point = shown->points()[std::size_t(k)];
    const QString prompt = QStringLiteral("使%1的竖曲线通过下面的桩号与高程，半径随之确定：")
                               .arg(qs(pointName(std::size_t(k), point.chainage)));
    const auto place = places_.askForPlace(caption, prompt, {point.chainage, shown->elevationAt(point.chainage)});
    if (!place)
        return false;
    const PointsEdit edit = setCurveThrough(shown->points(), std::size_t(k), place->chainage, place->elevation,
                                            document_.job().settings.editing.radiusStep);
    if (!edit.done()) {
        messages_.showError(QStringLiteral("竖曲线无法通过该点：\n") + qs(edit.refusal));
        return false;
    }
    if (!document_.setPoints(caption, edit.points))
        return false;
    report(edit);
    return true;
}

}  // namespace talvenor
