#include "ui/plan/plan_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/plan/horizontal_alignment.h"

namespace talvenor {
namespace {

constexpr double kReach = 8;          // px: a point or the route within this is under the pointer
constexpr double kClickSlack = 3;     // px a click may move and stay a click
constexpr double kWheelStep = 1.25;   // zoom per notch
constexpr double kKeyPan = 40;        // px per arrow key

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// The distance from p to the segment ab and the fraction along it of the nearest point.
double toSegment(const QPointF& p, const QPointF& a, const QPointF& b, double& t)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    return distance(p, a + ab * t);
}

}  // namespace

PlanView::PlanView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    mapping_.area = QRectF(rect());
}

PlanView::~PlanView() = default;

void PlanView::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    const bool hadRoute = solution_ && !solution_->planLayout.empty();
    solution_ = solution;
    if (!hadRoute || !fitted_)
        showWhole();
    update();
}

void PlanView::setMarkedStation(std::optional<double> station)
{
    if (marks_.station == station)
        return;
    marks_.station = station;
    update();
}

void PlanView::setSelectedPoint(int index)
{
    if (marks_.selectedPoint == index)
        return;
    marks_.selectedPoint = index;
    update();
}

void PlanView::showWhole()
{
    mapping_.area = QRectF(rect());
    if (!solution_ || solution_->planLayout.empty()) {
        fitted_ = false;
        return;
    }
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const IntersectionPoint& p : solution_->planLayout.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    mapping_.fit(minX, maxX, minY, maxY);
    // A view not yet shown (a tab behind another) has no size of its own yet.
    fitted_ = isVisible() && width() > 0 && height() > 0;
    update();
}

int PlanView::pointAt(const QPointF& position) const
{
    if (!solution_)
        return -1;
    const std::vector<IntersectionPoint>& points = solution_->planLayout.points;
    int nearest = -1;
    double best = kReach;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double d = distance(position, mapping_.toWidget(points[k].x, points[k].y));
        if (d <= best) {
            best = d;
            nearest = int(k);
        }
    }
    return nearest;
}

std::optional<double> PlanView::stationAt(const QPointF& position) const
{
    const HorizontalAlignment* plan = solution_ ? solution_->plan.get() : nullptr;
    if (!plan)
        return std::nullopt;
    // The elements' pieces a few pixels long, then the nearest on the nearest piece.
    double bestDistance = kReach;
    std::optional<double> best;
    for (const PlanElement& e : plan->elements()) {
        const QPointF a = mapping_.toWidget(e.start.x, e.start.y);
        const QPointF b = mapping_.toWidget(e.end.x, e.end.y);
        const double chord = distance(a, b);
        if (distance(position, (a + b) / 2) > chord / 2 + (e.to - e.from) * mapping_.pixelsPerMetre / 2 + kReach)
            continue;
        const int n = e.kind == PlanElement::Kind::Line
                          ? 1
                          : std::clamp(int(std::ceil((e.to - e.from) * mapping_.pixelsPerMetre / 2)), 1, 2000);
        QPointF previous = a;
        for (int k = 1; k <= n; ++k) {
            const double station = e.from + (e.to - e.from) * k / n;
            const PlanPoint p = k == n ? e.end : plan->at(station);
            const QPointF here = mapping_.toWidget(p.x, p.y);
            double t = 0;
            const double d = toSegment(position, previous, here, t);
            if (d <= bestDistance) {
                bestDistance = d;
                best = e.from + (e.to - e.from) * (k - 1 + t) / n;
            }
            previous = here;
        }
    }
    return best;
}

void PlanView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!solution_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    paintPlan(painter, *solution_, mapping_, marks_);
}

void PlanView::showEvent(QShowEvent*)
{
    if (!fitted_)
        showWhole();
}

void PlanView::resizeEvent(QResizeEvent*)
{
    if (!fitted_) {
        showWhole();
        return;
    }
    // Keep the middle where it is.
    mapping_.area = QRectF(rect());
}

void PlanView::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    mapping_.zoomAround(event->position(), std::pow(kWheelStep, notches));
    update();
    event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    last_ = event->position();
    moved_ = false;
    const int point = pointAt(event->position());
    if (point >= 0) {
        setSelectedPoint(point);
        emit pointClicked(point);
        if (editable_) {
            dragged_ = point;
            emit pointDragStarted(point);
        }
        return;
    }
    pressed_ = event->position();
}

void PlanView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (dragged_ >= 0) {
        double x = 0, y = 0;
        mapping_.toPlan(position, x, y);
        emit pointDragged(dragged_, x, y);
        return;
    }
    if (!pressed_)
        return;
    if (!moved_ && distance(position, *pressed_) <= kClickSlack)
        return;
    moved_ = true;
    mapping_.panBy(position - last_);
    last_ = position;
    update();
}

void PlanView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragged_ >= 0) {
        const int point = dragged_;
        dragged_ = -1;
        emit pointDragFinished(point);
        return;
    }
    if (pressed_ && !moved_) {
        if (const std::optional<double> station = stationAt(event->position())) {
            setMarkedStation(station);
            emit stationClicked(*station);
        }
    }
    pressed_.reset();
}

void PlanView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!editable_ || !solution_ || event->button() != Qt::LeftButton)
        return;
    const std::vector<IntersectionPoint>& points = solution_->planLayout.points;
    int best = -1;
    double bestDistance = kReach, bestT = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        double t = 0;
        const double d = toSegment(event->position(), mapping_.toWidget(points[k - 1].x, points[k - 1].y),
                                   mapping_.toWidget(points[k].x, points[k].y), t);
        if (d <= bestDistance && t > 0 && t < 1) {
            bestDistance = d;
            best = int(k);
            bestT = t;
        }
    }
    if (best < 0)
        return;
    // On the polygon's leg itself, so that the new JD turns nothing until it is dragged.
    const IntersectionPoint& a = points[std::size_t(best) - 1];
    const IntersectionPoint& b = points[std::size_t(best)];
    emit insertRequested(best, a.x + (b.x - a.x) * bestT, a.y + (b.y - a.y) * bestT);
}

void PlanView::keyPressEvent(QKeyEvent* event)
{
    const QPointF middle = mapping_.area.center();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: mapping_.zoomAround(middle, kWheelStep); break;
    case Qt::Key_Minus: mapping_.zoomAround(middle, 1 / kWheelStep); break;
    case Qt::Key_Left: mapping_.panBy({kKeyPan, 0}); break;
    case Qt::Key_Right: mapping_.panBy({-kKeyPan, 0}); break;
    case Qt::Key_Up: mapping_.panBy({0, kKeyPan}); break;
    case Qt::Key_Down: mapping_.panBy({0, -kKeyPan}); break;
    case Qt::Key_Home: showWhole(); break;
    case Qt::Key_Escape:
        if (dragged_ >= 0) {
            const int point = dragged_;
            dragged_ = -1;
            emit pointDragCancelled(point);
        }
        break;
    case Qt::Key_Delete:
        if (editable_ && marks_.selectedPoint >= 0)
            emit deleteRequested(marks_.selectedPoint);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

}  // namespace talvenor
