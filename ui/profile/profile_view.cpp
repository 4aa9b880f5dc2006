#include "ui/profile/profile_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "calc/exact_figures.h"
#include "calc/station_text.h"
#include "ui/profile/profile_painter.h"

namespace talvenor {

namespace {

constexpr double kKeyZoom = 1.25;   // one + or - press
constexpr double kWheelZoom = 1.25; // one wheel notch
constexpr double kKeyPan = 0.1;     // an arrow press moves a tenth of the drawing
constexpr double kHitRadius = 6;    // pixels around a point that select it

// Whether any of the alignment's chainages are in the mapping's view (a
// different profile opened while zoomed in may lie wholly elsewhere).
bool inSight(const VerticalAlignment& alignment, const ProfileMapping& mapping)
{
    return alignment.endChainage() >= mapping.visibleChainageFrom()
           && alignment.startChainage() <= mapping.visibleChainageTo();
}

}  // namespace

struct ProfileView::State {
    std::optional<VerticalAlignment> alignment;
    std::unique_ptr<ProfileFigures> figures;  // of the alignment, for the readout
    GroundLine ground;
    ProfileMapping mapping;
    int selected = -1;
    int exaggeration = kDefaultExaggeration;
    bool followsWhole = true;  // fits again on changes until the user zooms or pans
    bool pressed = false;
    bool dragging = false;
    QPointF pressPosition;
    QPointF lastPosition;
    std::optional<QPointF> pointer;
    int lastEvaluations = 0;
};

ProfileView::ProfileView(QWidget* parent) : QWidget(parent), d_(std::make_unique<State>())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
    setAccessibleName(QStringLiteral("纵断面图"));
    setAccessibleDescription(QStringLiteral(
        "纵断面设计线、竖曲线、变坡点与地面线。滚轮或加号、减号键缩放，拖动或方向键平移，"
        "Home 键显示全部，单击变坡点选中该行。"));
    d_->mapping.setExaggeration(d_->exaggeration);
}

ProfileView::~ProfileView() = default;

void ProfileView::setAlignment(const VerticalAlignment* alignment)
{
    const bool hadNone = !d_->alignment;
    d_->figures.reset();
    if (alignment) {
        d_->alignment = *alignment;
        d_->figures = std::make_unique<ProfileFigures>(*d_->alignment);
    } else {
        d_->alignment.reset();
    }
    if (d_->alignment && d_->selected >= int(d_->alignment->points().size()))
        d_->selected = -1;
    if (d_->alignment && (hadNone || d_->followsWhole || !inSight(*d_->alignment, d_->mapping)))
        showWhole();
    update();
}

void ProfileView::setGround(const GroundLine& ground)
{
    d_->ground = ground;
    if (d_->alignment && d_->followsWhole)
        showWhole();
    update();
}

void ProfileView::setSelectedPoint(int index)
{
    if (d_->selected == index)
        return;
    d_->selected = index;
    update();
}

void ProfileView::setExaggeration(int factor)
{
    if (std::find(kExaggerationFactors.begin(), kExaggerationFactors.end(), factor) == kExaggerationFactors.end())
        return;
    d_->exaggeration = factor;
    d_->mapping.setExaggeration(factor);
    if (d_->alignment && d_->followsWhole)
        showWhole();
    update();
}

int ProfileView::exaggeration() const
{
    return d_->exaggeration;
}

void ProfileView::showWhole()
{
    d_->followsWhole = true;
    d_->mapping.setArea(plotArea());
    if (d_->alignment)
        d_->mapping.fit(profileExtent(*d_->alignment, &d_->ground));
    update();
}

const ProfileMapping& ProfileView::mapping() const
{
    return d_->mapping;
}

std::optional<ProfileReadout> ProfileView::readout() const
{
    if (!d_->alignment || !d_->pointer || !d_->mapping.area().contains(*d_->pointer))
        return std::nullopt;
    return readoutAt(*d_->alignment, d_->mapping, d_->pointer->x());
}

QString ProfileView::readoutText() const
{
    const auto value = readout();
    if (!value)
        return {};
    // The figures of the station shown, to the millimetre.
    const Fixed3 station = roundedDecimal(value->chainage);
    const StationFigures figures = d_->figures->station(decimalOrigin(station), station.value());
    return QStringLiteral("桩号 %1    设计高程 %2 m    坡度 %3 %")
        .arg(QString::fromStdString(formatStation(figures.chainage)),
             QString::fromStdString(figures.designElevation.text()),
             QString::fromStdString(figures.gradePercent.text()));
}

int ProfileView::lastPaintEvaluations() const
{
    return d_->lastEvaluations;
}

QRectF ProfileView::plotArea() const
{
    const QFontMetricsF metrics(font());
    const double left = metrics.horizontalAdvance(QStringLiteral("-8888.88")) + 14;
    const double top = metrics.height() + 12;
    const double bottom = metrics.height() + 12;
    const double right = 16;
    return QRectF(left, top, std::max(1.0, width() - left - right), std::max(1.0, height() - top - bottom));
}

void ProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    ProfileStyle drawing;
    drawing.font = font();
    drawing.sampleStep = 1.0 / std::max(1.0, devicePixelRatioF());

    d_->lastEvaluations = 0;
    paintProfileGrid(painter, d_->mapping, drawing);
    const QFontMetricsF metrics(font());
    const double baseline = 6 + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    const QString exaggeration = exaggerationText(d_->exaggeration);
    painter.drawText(QPointF(width() - 16 - metrics.horizontalAdvance(exaggeration), baseline), exaggeration);

    if (d_->alignment) {
        d_->lastEvaluations =
            paintProfileLines(painter, d_->mapping, *d_->alignment, d_->ground, drawing, d_->selected);
        if (const auto value = readout()) {
            const QPointF at = d_->mapping.toPainter(value->chainage, value->elevation);
            const QRectF area = d_->mapping.area();
            QPen hair(QColor(90, 90, 90), 1, Qt::DotLine);
            hair.setCosmetic(true);
            painter.setPen(hair);
            painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
            painter.setPen(QPen(QColor(20, 70, 160), 1.5));
            painter.setBrush(Qt::white);
            painter.drawEllipse(at, 3, 3);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QPointF(d_->mapping.area().left(), baseline), readoutText());
        }
    } else {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(d_->mapping.area(), Qt::AlignCenter, QStringLiteral("没有可显示的纵断面"));
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ProfileView::zoomAround(const QPointF& anchor, double factor)
{
    d_->followsWhole = false;
    d_->mapping.zoomAround(anchor, factor);
    update();
}

void ProfileView::panBy(const QPointF& delta)
{
    d_->followsWhole = false;
    d_->mapping.pan(delta);
    update();
}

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
    d_->pressPosition = d_->lastPosition = event->position();
    event->accept();
}

void ProfileView::mouseMoveEvent(QMouseEvent* event)
{
    d_->pointer = event->position();
    if (d_->pressed) {
        if (!d_->dragging
            && (event->position() - d_->pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            d_->dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (d_->dragging) {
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
    d_->pressed = d_->dragging = false;
    unsetCursor();
    if (wasClick && d_->alignment) {
        if (const auto index = pointNear(*d_->alignment, d_->mapping, event->position(), kHitRadius)) {
            setSelectedPoint(*index);
            emit pointClicked(*index);
        }
    }
    event->accept();
}

void ProfileView::keyPressEvent(QKeyEvent* event)
{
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

void ProfileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (d_->followsWhole)
        showWhole();
    else
        d_->mapping.setArea(plotArea());
}

void ProfileView::leaveEvent(QEvent* event)
{
    d_->pointer.reset();
    update();
    QWidget::leaveEvent(event);
}

}  // namespace talvenor
