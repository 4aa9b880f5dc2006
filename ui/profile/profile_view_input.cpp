// The profile view's handling of the mouse and the keyboard: zoom, pan,
// selection, and the edits it asks for (drags, insertions, removals, moves).
#include "ui/profile/profile_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "ui/profile/profile_view_state.h"

namespace talvenor {

using namespace profile_view;

void ProfileView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    zoomAround(event->position(), std::pow(kWheelZoom, delta / 120.0));
    event->accept();
}

void ProfileView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    d_->pressed = true;
    d_->dragging = false;
    d_->draggingPoint = false;
    d_->pressPosition = d_->lastPosition = event->position();
    d_->pressedPoint = -1;
    if (d_->editable && d_->alignment) {
        if (const auto index = pointNear(*d_->alignment, d_->mapping, event->position(), kHitRadius)) {
            d_->pressedPoint = *index;
            d_->dragStart = d_->alignment->points()[std::size_t(*index)];
        }
    }
    event->accept();
}

// Where the pressed point goes: moved by what the pointer moved since the
// press, so that a press beside its centre does not make it jump.
void ProfileView::dragPointTo(const QPointF& position, Qt::KeyboardModifiers modifiers)
{
    if (!d_->pointDragLive())
        return;
    d_->dragModifiers = modifiers;
    const ProfileMapping& m = d_->mapping;
    const double chainage = d_->dragStart.chainage + m.chainageAt(position.x()) - m.chainageAt(d_->pressPosition.x());
    const double elevation =
        d_->dragStart.elevation + m.elevationAt(position.y()) - m.elevationAt(d_->pressPosition.y());
    emit pointDragged(d_->pressedPoint, chainage, elevation, modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

void ProfileView::mouseMoveEvent(QMouseEvent* event)
{
    d_->pointer = event->position();
    d_->labelAtSelected = false;
    if (d_->pressed) {
        if (!d_->dragging
            && (event->position() - d_->pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            d_->dragging = true;
            if (d_->pressedPoint >= 0) {
                d_->draggingPoint = true;
                d_->followsWhole = false;
                setCursor(Qt::SizeAllCursor);
                setSelectedPoint(d_->pressedPoint);
                emit pointClicked(d_->pressedPoint);
                emit pointDragStarted(d_->pressedPoint);
            } else {
                setCursor(Qt::ClosedHandCursor);
            }
        }
        if (d_->dragging && d_->draggingPoint) {
            dragPointTo(event->position(), event->modifiers());
        } else if (d_->dragging) {
            panBy(event->position() - d_->lastPosition);
            d_->lastPosition = event->position();
        }
    }
    update();
}

void ProfileView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !d_->pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasClick = !d_->dragging;
    const int dragged = d_->pointDragLive() ? d_->pressedPoint : -1;
    d_->pressed = d_->dragging = d_->draggingPoint = false;
    d_->pressedPoint = -1;
    unsetCursor();
    if (dragged >= 0)
        emit pointDragFinished(dragged);
    if (wasClick && d_->alignment) {
        if (const auto index = pointNear(*d_->alignment, d_->mapping, event->position(), kHitRadius)) {
            setSelectedPoint(*index);
            emit pointClicked(*index);
        }
    }
    update();
    event->accept();
}

// A double-click on the design line, away from the points, asks for a new
// point there.
void ProfileView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !d_->editable || !d_->alignment) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const VerticalAlignment& a = *d_->alignment;
    const double chainage = d_->mapping.chainageAt(event->position().x());
    if (chainage <= a.startChainage() || chainage >= a.endChainage()
        || pointNear(a, d_->mapping, event->position(), kHitRadius))
        return;
    if (std::abs(d_->mapping.y(a.elevationAt(chainage)) - event->position().y()) <= kHitRadius)
        emit lineDoubleClicked(chainage);
}

// The keys that edit the selected point; false for any other.
bool ProfileView::editKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (d_->pointDragLive()) {
        if (key == Qt::Key_Escape) {
            const int k = d_->pressedPoint;
            d_->pressedPoint = -1;
            unsetCursor();
            emit pointDragCancelled(k);
            update();
            return true;
        }
        // Shift or Ctrl pressed or let go while dragging applies at once.
        if (key == Qt::Key_Shift || key == Qt::Key_Control) {
            const Qt::KeyboardModifier changed = key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
            Qt::KeyboardModifiers held = d_->dragModifiers;
            held.setFlag(changed, event->type() == QEvent::KeyPress);
            if (d_->pointer)
                dragPointTo(*d_->pointer, held);
            return true;
        }
        return false;
    }
    if (!d_->editable || !d_->alignment || d_->selected < 0 || event->type() != QEvent::KeyPress)
        return false;
    if (key == Qt::Key_Delete) {
        emit pointDeleteRequested(d_->selected);
        return true;
    }
    if (modifiers & Qt::ControlModifier)
        return false;
    const int steps = modifiers & Qt::ShiftModifier ? 10 : 1;
    int chainageSteps = 0, gradeSteps = 0;
    switch (key) {
    case Qt::Key_Left: chainageSteps = -steps; break;
    case Qt::Key_Right: chainageSteps = steps; break;
    case Qt::Key_Up: gradeSteps = steps; break;
    case Qt::Key_Down: gradeSteps = -steps; break;
    default: return false;
    }
    d_->followsWhole = false;
    d_->labelAtSelected = true;
    emit pointNudged(d_->selected, chainageSteps, gradeSteps);
    update();
    return true;
}

void ProfileView::keyPressEvent(QKeyEvent* event)
{
    if (editKey(event)) {
        event->accept();
        return;
    }
    const QRectF area = d_->mapping.area();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAround(area.center(), kKeyZoom);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoomAround(area.center(), 1 / kKeyZoom);
        break;
    case Qt::Key_Left:
        panBy(QPointF(kKeyPan * area.width(), 0));
        break;
    case Qt::Key_Right:
        panBy(QPointF(-kKeyPan * area.width(), 0));
        break;
    case Qt::Key_Up:
        panBy(QPointF(0, kKeyPan * area.height()));
        break;
    case Qt::Key_Down:
        panBy(QPointF(0, -kKeyPan * area.height()));
        break;
    case Qt::Key_Home:
        showWhole();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ProfileView::keyReleaseEvent(QKeyEvent* event)
{
    if (editKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

}  // namespace talvenor
