#include "ui/profile/profile_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

#include "calc/exact_figures.h"
#include "calc/point_readout.h"
#include "calc/station_text.h"
#include "ui/profile/profile_overlay.h"
#include "ui/profile/profile_painter.h"
#include "ui/profile/profile_view_state.h"
#include "ui/profile/route_feature_painter.h"

namespace talvenor {

namespace {

// Whether any of the alignment's chainages are in the mapping's view (a
// different profile opened while zoomed in may lie wholly elsewhere).
bool inSight(const VerticalAlignment& alignment, const ProfileMapping& mapping)
{
    return alignment.endChainage() >= mapping.visibleChainageFrom()
           && alignment.startChainage() <= mapping.visibleChainageTo();
}

}  // namespace

ProfileView::ProfileView(QWidget* parent) : QWidget(parent), d_(std::make_unique<State>())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
    setAccessibleName(QStringLiteral("纵断面图"));
    setAccessibleDescription(QStringLiteral(
        "纵断面设计线、竖曲线、变坡点、地面线与沿线控制点。滚轮或加号、减号键缩放，拖动空白处或 Ctrl+方向键平移，"
        "Home 键显示全部，单击变坡点选中该行。拖动变坡点可移动它（Shift 只改高程，Ctrl 只改桩号，Esc 取消），"
        "双击设计线插入变坡点，选中变坡点后方向键按吸附步长移动（Shift 十步），Delete 删除。"));
    d_->mapping.setExaggeration(d_->exaggeration);
}

ProfileView::~ProfileView() = default;

void ProfileView::setAlignment(const VerticalAlignment* alignment)
{
    auto kept = alignment ? std::make_shared<const VerticalAlignment>(*alignment) : nullptr;
    auto figures = kept ? std::make_shared<const ProfileFigures>(kept, GroundLine()) : nullptr;
    showAlignment(std::move(kept), std::move(figures));
}

void ProfileView::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    d_->stationing = solution->stationing;
    if (!solution->ground.sameAs(d_->ground))
        setGround(solution->ground);
    if (solution->features != d_->features)
        setRouteFeatures(solution->features);
    if (solution->shown != d_->alignment)
        showAlignment(solution->shown, solution->figures);
    setFindings(solution->findings);
    update();
}

void ProfileView::showAlignment(std::shared_ptr<const VerticalAlignment> alignment,
                                std::shared_ptr<const ProfileFigures> figures)
{
    const bool hadNone = !d_->alignment;
    d_->alignment = std::move(alignment);
    d_->figures = std::move(figures);
    if (d_->alignment && d_->selected >= int(d_->alignment->points().size()))
        d_->selected = -1;
    // A point being dragged keeps the drawing still under the pointer.
    const bool refit = hadNone || (d_->followsWhole && !d_->draggingPoint);
    if (d_->alignment && (refit || !inSight(*d_->alignment, d_->mapping)))
        showWhole();
    update();
}

void ProfileView::setRouteFeatures(const RouteFeatures& features)
{
    d_->features = features;
    d_->marks.features.clear();
    update();
}

void ProfileView::setFindings(const std::vector<DesignFinding>& findings)
{
    BrokenMarks marks = brokenMarks(findings);
    if (marks == d_->marks)
        return;
    d_->marks = std::move(marks);
    update();
}

// The selected (or dragged) point, flagged when it breaks a limit: the point
// being designed turns red, not every point of a profile that has findings.
std::vector<bool> ProfileView::selectedBroken() const
{
    const int k = d_->pointDragLive() ? d_->pressedPoint : d_->selected;
    if (k < 0 || std::size_t(k) >= d_->marks.points.size() || !d_->marks.points[std::size_t(k)])
        return {};
    std::vector<bool> flagged(std::size_t(k) + 1);
    flagged[std::size_t(k)] = true;
    return flagged;
}

int ProfileView::selectedPoint() const
{
    return d_->selected;
}

void ProfileView::setEditable(bool editable)
{
    d_->editable = editable;
    if (!editable)
        endPointDrag();
}

void ProfileView::endPointDrag()
{
    if (!d_->pointDragLive())
        return;
    d_->pressedPoint = -1;
    unsetCursor();
    update();
}

bool ProfileView::isDraggingPoint() const
{
    return d_->pointDragLive();
}

QString ProfileView::pointLabelText() const
{
    if (!d_->alignment)
        return {};
    const int k = d_->pointDragLive() ? d_->pressedPoint : d_->labelAtSelected ? d_->selected : -1;
    if (k < 0 || k >= int(d_->alignment->points().size()))
        return {};
    const PointReadout readout = pointReadout(*d_->alignment, std::size_t(k), d_->ground.empty() ? nullptr : &d_->ground);
    return QString::fromStdString(pointReadoutText(readout));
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

const LabelSpace& ProfileView::lastLabels() const { return d_->labels; }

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
        .arg(QString::fromStdString(d_->stationing.text(figures.chainage)),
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
    const double exaggerationLeft = width() - 16 - metrics.horizontalAdvance(exaggeration);
    painter.drawText(QPointF(exaggerationLeft, baseline), exaggeration);

    d_->labels = LabelSpace(d_->mapping.area());
    paintRouteFeatures(painter, d_->mapping, d_->features, d_->marks.features, drawing, d_->labels);
    if (d_->alignment) {
        d_->lastEvaluations = paintProfileLines(painter, d_->mapping, *d_->alignment, d_->ground, drawing,
                                                d_->labels, d_->selected, selectedBroken());
        if (const auto value = readout(); value && !d_->pointDragLive()) {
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
            // In a narrow drawing the readout is cut short before the exaggeration, not written over it.
            const double left = d_->mapping.area().left();
            painter.drawText(QPointF(left, baseline),
                             metrics.elidedText(readoutText(), Qt::ElideRight, exaggerationLeft - 12 - left));
        }
        paintPointLabel(painter);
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

// The dragged (or keyboard-moved) point's figures in a box by the pointer
// (by the point).
void ProfileView::paintPointLabel(QPainter& painter)
{
    const QString text = pointLabelText();
    if (text.isEmpty())
        return;
    const int k = d_->pointDragLive() ? d_->pressedPoint : d_->selected;
    const AlignmentPoint& p = d_->alignment->points()[std::size_t(k)];
    const QPointF anchor =
        d_->pointDragLive() && d_->pointer ? *d_->pointer : d_->mapping.toPainter(p.chainage, p.elevation);
    const bool broken = std::size_t(k) < d_->marks.points.size() && d_->marks.points[std::size_t(k)];
    paintLabelBox(painter, text, anchor, d_->mapping.area(), broken);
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
