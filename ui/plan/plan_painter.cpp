#include "ui/plan/plan_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "calc/angle_text.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

constexpr double kTickPixels = 30;    // least room between two ticks
constexpr double kLabelPixels = 110;  // least room between two K labels
constexpr double kTickLength = 6;
constexpr double kPointRadius = 4;
constexpr double kLabelReach = 60;  // px round a point that its label may take

const QColor kTangentColour(0, 0, 0);
const QColor kSpiralColour(0, 110, 200);
const QColor kArcColour(200, 40, 40);
const QColor kPolygonColour(150, 150, 150);
const QColor kFeatureColour(0, 130, 60);
const QColor kBreakColour(160, 80, 0);
const QColor kMarkColour(220, 0, 120);

QPointF at(const PlanMapping& m, const PlanPoint& p) { return m.toWidget(p.x, p.y); }

// The widget direction along the route and the one to its right.
QPointF along(double azimuth) { return {std::sin(azimuth), -std::cos(azimuth)}; }
QPointF rightOf(double azimuth) { return {std::cos(azimuth), std::sin(azimuth)}; }

// A station as a tick's label: K notation without the thousandths where they are nought.
QString tickLabel(const Stationing& stationing, double station)
{
    QString text = QString::fromStdString(stationing.text(station));
    text.replace(QStringLiteral(".000"), QString());
    return text;
}

// Whether a piece from a to b (its chord) may show in the area.
bool mayShow(const QRectF& area, const QPointF& a, const QPointF& b)
{
    const double bulge = std::hypot(b.x() - a.x(), b.y() - a.y()) / 2;
    QRectF box = QRectF(a, b).normalized().adjusted(-bulge, -bulge, bulge, bulge);
    return box.intersects(area);
}

void paintElements(QPainter& painter, const HorizontalAlignment& plan, const PlanMapping& m)
{
    PlanSweep sweep(plan);
    for (const PlanElement& e : plan.elements()) {
        const QPointF a = at(m, e.start);
        const QPointF b = at(m, e.end);
        if (!mayShow(m.area, a, b))
            continue;
        if (e.kind == PlanElement::Kind::Line) {
            painter.setPen(QPen(kTangentColour, 1.5));
            painter.drawLine(a, b);
            continue;
        }
        painter.setPen(QPen(e.kind == PlanElement::Kind::Arc ? kArcColour : kSpiralColour, 1.5));
        const double pixels = (e.to - e.from) * m.pixelsPerMetre;
        const int n = std::clamp(int(std::ceil(pixels / 3)), 2, 400);
        QPolygonF line;
        line.reserve(n + 1);
        for (int k = 0; k <= n; ++k)
            line << at(m, plan.at(e.from + (e.to - e.from) * k / n));
        painter.drawPolyline(line);
    }
}

void paintTicks(QPainter& painter, const JobSolution& solution, const HorizontalAlignment& plan, const PlanMapping& m)
{
    const double interval = solution.settings.stationInterval > 0 ? solution.settings.stationInterval : 20;
    const double step = planTickStep(interval, m.pixelsPerMetre, kTickPixels);
    const double labelStep = planTickStep(step, m.pixelsPerMetre, kLabelPixels);
    const Stationing& stationing = solution.stationing;
    painter.setPen(QPen(kTangentColour, 1));
    const QFontMetricsF metrics(painter.font());
    for (const double station : stationing.roundStations(plan.startStation(), plan.endStation(), step, 1000000)) {
        const double labelled = stationing.labelledOf(station);
        const PlanPoint p = plan.at(station);
        const QPointF base = at(m, p);
        if (!m.area.adjusted(-50, -50, 50, 50).contains(base))
            continue;
        const QPointF right = rightOf(p.azimuth);
        painter.drawLine(base, base + right * kTickLength);
        const double ratio = labelled / labelStep;
        if (std::fabs(ratio - std::round(ratio)) > 1e-9)
            continue;
        // The text runs across the route, away from it, never upside down.
        const QString label = tickLabel(stationing, station);
        const bool turned = right.x() < 0;
        painter.save();
        painter.translate(base + right * (kTickLength + 2));
        painter.rotate(p.azimuth * 180 / std::numbers::pi + (turned ? 180 : 0));
        const double left = turned ? -metrics.horizontalAdvance(label) : 0;
        painter.drawText(QPointF(left, metrics.ascent() / 2 - 1), label);
        painter.restore();
    }
}

QString pointLabel(const HorizontalAlignment& plan, std::size_t k)
{
    QString text = QString::fromStdString(plan.pointName(k));
    const PlanCurve& c = plan.curves()[k];
    if (!c.hasCurve())
        return text;
    const IntersectionPoint& p = plan.points()[k];
    text += QStringLiteral("\nα=%1 %2").arg(c.turn == Turn::Left ? QStringLiteral("左") : QStringLiteral("右"),
                                          QString::fromStdString(formatAngle(c.deflection)));
    text += QStringLiteral("\nR=%1").arg(QString::fromStdString(formatFixed3(p.radius)));
    if (p.spiralIn == p.spiralOut)
        text += QStringLiteral("\nLs=%1").arg(QString::fromStdString(formatFixed3(p.spiralIn)));
    else
        text += QStringLiteral("\nLs1=%1 Ls2=%2")
                    .arg(QString::fromStdString(formatFixed3(p.spiralIn)), QString::fromStdString(formatFixed3(p.spiralOut)));
    return text;
}

void paintPoints(QPainter& painter, const JobSolution& solution, const PlanMapping& m, int selected)
{
    const std::vector<IntersectionPoint>& points = solution.planLayout.points;
    QPolygonF polygon;
    for (const IntersectionPoint& p : points)
        polygon << m.toWidget(p.x, p.y);
    painter.setPen(QPen(kPolygonColour, 1, Qt::DashLine));
    painter.drawPolyline(polygon);
    const HorizontalAlignment* plan = solution.plan.get();
    const QFontMetricsF metrics(painter.font());
    // Labels are written where they keep clear of the last one written (and
    // the selected point's always): a whole route seen from afar shows its
    // points, not a heap of text.
    std::vector<QRectF> written;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const QPointF centre = polygon[qsizetype(k)];
        if (!m.area.adjusted(-200, -200, 200, 200).contains(centre))
            continue;
        const bool isSelected = int(k) == selected;
        painter.setPen(QPen(isSelected ? kMarkColour : kPolygonColour.darker(150), isSelected ? 2 : 1));
        painter.setBrush(isSelected ? kMarkColour : Qt::white);
        painter.drawEllipse(centre, kPointRadius, kPointRadius);
        painter.setBrush(Qt::NoBrush);
        const QRectF reach(centre - QPointF(kLabelReach, kLabelReach), centre + QPointF(kLabelReach, kLabelReach));
        if (!isSelected && !written.empty() && written.back().intersects(reach))
            continue;
        written.push_back(reach);
        const QString label = plan ? pointLabel(*plan, k) : QString::fromStdString(intersectionName(points, k));
        // Outside the turn: away from the curve's side.
        QPointF offset(8, -8);
        if (plan && plan->curves()[k].hasCurve()) {
            const PlanLeg& in = plan->legs()[k - 1];
            const PlanLeg& out = plan->legs()[k];
            const QPointF bisector = along(in.azimuth) - along(out.azimuth);
            const double length = std::hypot(bisector.x(), bisector.y());
            if (length > 1e-9)
                offset = bisector / length * 14;
        }
        const QStringList lines = label.split(QChar(u'\n'));
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        const double height = metrics.lineSpacing() * double(lines.size());
        QPointF topLeft = centre + offset;
        if (offset.x() < 0)
            topLeft.rx() -= width;
        if (offset.y() < 0)
            topLeft.ry() -= height;
        painter.setPen(isSelected ? kMarkColour : kTangentColour);
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(topLeft + QPointF(0, metrics.ascent() + metrics.lineSpacing() * double(i)), lines[i]);
    }
}

void paintStationMark(QPainter& painter, const HorizontalAlignment& plan, const PlanMapping& m, double station,
                      const QColor& colour, const QString& text, double length)
{
    if (station < plan.startStation() || station > plan.endStation())
        return;
    const PlanPoint p = plan.at(station);
    const QPointF base = at(m, p);
    if (!m.area.adjusted(-100, -100, 100, 100).contains(base))
        return;
    const QPointF left = -rightOf(p.azimuth);
    painter.setPen(QPen(colour, 2));
    painter.drawLine(base - left * length / 3, base + left * length);
    painter.drawText(base + left * (length + 4), text);
}

}  // namespace

double planTickStep(double interval, double pixelsPerMetre, double minimumPixels)
{
    double decade = interval;
    for (int guard = 0; guard < 40; ++guard) {
        for (double factor : {1.0, 2.0, 5.0})
            if (decade * factor * pixelsPerMetre >= minimumPixels)
                return decade * factor;
        decade *= 10;
    }
    return decade;
}

void paintPlan(QPainter& painter, const JobSolution& solution, const PlanMapping& m, const PlanMarks& marks)
{
    painter.fillRect(m.area, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (solution.planLayout.empty()) {
        painter.setPen(kPolygonColour.darker(150));
        painter.drawText(m.area, Qt::AlignCenter, QStringLiteral("没有平面线形：在交点表中输入，或导入平面文件"));
        return;
    }
    if (const HorizontalAlignment* plan = solution.plan.get()) {
        paintElements(painter, *plan, m);
        paintTicks(painter, solution, *plan, m);
        for (const RouteFeature& f : solution.features) {
            const QString name = QString::fromStdString(f.name.empty() ? std::string(routeFeatureTypeText(f.type)) : f.name);
            paintStationMark(painter, *plan, m, f.station, kFeatureColour, name, 14);
            if (f.endStation)
                paintStationMark(painter, *plan, m, *f.endStation, kFeatureColour, QString(), 14);
        }
        const Stationing& stationing = solution.stationing;
        for (std::size_t k = 0; k < stationing.breaks().size(); ++k)
            paintStationMark(painter, *plan, m, stationing.breakChainage(k), kBreakColour,
                             QString::fromStdString(stationing.breakText(k) + " " + stationing.breakRemark(k)), 18);
        if (marks.station)
            paintStationMark(painter, *plan, m, *marks.station, kMarkColour,
                             QString::fromStdString(stationing.text(*marks.station)), 24);
    }
    paintPoints(painter, solution, m, marks.selectedPoint);
}

}  // namespace talvenor
