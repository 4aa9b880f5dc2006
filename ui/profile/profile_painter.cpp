#include "ui/profile/profile_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

namespace {

const QColor kGridColour(225, 228, 232);
const QColor kAxisTextColour(70, 70, 70);
const QColor kGradeLineColour(120, 130, 150);
const QColor kDesignLineColour(20, 70, 160);
const QColor kGroundColour(140, 90, 40);
const QColor kPointColour(180, 30, 30);
const QColor kSelectedColour(255, 140, 0);
const QColor kCurveEndColour(0, 130, 60);
const QColor kExtremumColour(150, 40, 150);

QPen makePen(const ProfileStyle& style, const QColor& colour, double width, Qt::PenStyle line = Qt::SolidLine)
{
    QPen pen(colour, width * style.unit, line, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(style.cosmeticPens);
    return pen;
}

// Index of the first point at or after `chainage`.
std::size_t firstPointFrom(const std::vector<AlignmentPoint>& points, double chainage)
{
    return std::size_t(std::lower_bound(points.begin(), points.end(), chainage,
                                        [](const AlignmentPoint& p, double c) { return p.chainage < c; })
                       - points.begin());
}

int decimalsFor(double step)
{
    if (step >= 1)
        return 0;
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 3);
}

// A ground line cut to the visible chainages (one point beyond each side),
// thinned to the lowest and highest point of each sample column when it has
// more points than columns.
QPolygonF groundPolyline(const GroundLine& ground, const ProfileMapping& mapping, double sampleStep)
{
    const auto& points = ground.points();
    QPolygonF line;
    if (points.size() < 2)
        return line;
    const double from = mapping.visibleChainageFrom();
    const double to = mapping.visibleChainageTo();
    auto first = std::lower_bound(points.begin(), points.end(), from,
                                  [](const GroundPoint& p, double c) { return p.chainage < c; });
    if (first != points.begin())
        --first;
    auto last = std::upper_bound(first, points.end(), to,
                                 [](double c, const GroundPoint& p) { return c < p.chainage; });
    if (last != points.end())
        ++last;
    const double columns = mapping.area().width() / sampleStep;
    if (double(last - first) <= 2 * columns) {
        line.reserve(int(last - first));
        for (auto it = first; it != last; ++it)
            line << mapping.toPainter(it->chainage, it->elevation);
        return line;
    }
    long column = 0;
    bool open = false;
    QPointF low, high;
    auto flush = [&] {
        if (!open)
            return;
        if (low.x() <= high.x())
            line << low << high;
        else
            line << high << low;
    };
    for (auto it = first; it != last; ++it) {
        const QPointF at = mapping.toPainter(it->chainage, it->elevation);
        const long c = long(std::floor(at.x() / sampleStep));
        if (!open || c != column) {
            flush();
            column = c;
            low = high = at;
            open = true;
        } else {
            if (at.y() > low.y())
                low = at;
            if (at.y() < high.y())
                high = at;
        }
    }
    flush();
    return line;
}

}  // namespace

QString stationLabel(double chainage, double step)
{
    QString text = QString::fromStdString(formatStation(chainage));
    if (step >= 1 && text.endsWith(QLatin1String(".000")))
        text.chop(4);
    return text;
}

QString elevationLabel(double elevation, double step)
{
    const int decimals = decimalsFor(step);
    // Avoid "-0" for a grid line at zero reached from below.
    const double rounded = std::abs(elevation) < step / 1e6 ? 0.0 : elevation;
    return QString::number(rounded, 'f', decimals);
}

QString exaggerationText(double factor)
{
    const QString figure = factor == std::round(factor) ? QString::number(qint64(std::round(factor)))
                                                        : QString::number(factor, 'g', 4);
    return QStringLiteral("竖向比例放大 %1 倍").arg(figure);
}

void paintProfileGrid(QPainter& painter, const ProfileMapping& mapping, const ProfileStyle& style)
{
    const QRectF area = mapping.area();
    painter.save();
    painter.setFont(style.font);
    const QFontMetricsF metrics(style.font, painter.device());
    const double gap = 4 * style.unit;

    // Station lines: far enough apart for their labels.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("K0000+000.000")) + 3 * gap;
    const double stationStep = roundStep(labelWidth * mapping.metresPerUnit());
    // Elevation lines: about 40 pixels apart at least.
    const double elevationStep =
        roundStep(std::max(40 * style.unit, 2 * metrics.height()) * mapping.verticalMetresPerUnit());
    if (stationStep <= 0 || elevationStep <= 0) {
        painter.restore();
        return;
    }

    painter.setPen(makePen(style, kGridColour, 1));
    const double firstStation = std::ceil(mapping.visibleChainageFrom() / stationStep) * stationStep;
    const double firstElevation = std::ceil(mapping.visibleElevationFrom() / elevationStep) * elevationStep;
    const int stationLines = int((mapping.visibleChainageTo() - firstStation) / stationStep) + 1;
    const int elevationLines = int((mapping.visibleElevationTo() - firstElevation) / elevationStep) + 1;
    for (int i = 0; i < stationLines; ++i) {
        const double x = mapping.x(firstStation + i * stationStep);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    for (int i = 0; i < elevationLines; ++i) {
        const double y = mapping.y(firstElevation + i * elevationStep);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }

    painter.setPen(makePen(style, kAxisTextColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    for (int i = 0; i < stationLines; ++i) {
        const double station = firstStation + i * stationStep;
        const double x = mapping.x(station);
        const QString text = stationLabel(station, stationStep);
        const double width = metrics.horizontalAdvance(text);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + gap));
        painter.drawText(QPointF(x - width / 2, area.bottom() + gap + metrics.ascent()), text);
    }
    for (int i = 0; i < elevationLines; ++i) {
        const double elevation = firstElevation + i * elevationStep;
        const double y = mapping.y(elevation);
        const QString text = elevationLabel(elevation, elevationStep);
        const double width = metrics.horizontalAdvance(text);
        painter.drawLine(QPointF(area.left() - gap, y), QPointF(area.left(), y));
        painter.drawText(QPointF(area.left() - 2 * gap - width, y + metrics.ascent() / 2 - metrics.descent() / 2),
                         text);
    }
    painter.restore();
}

int paintProfileLines(QPainter& painter, const ProfileMapping& mapping, const VerticalAlignment& alignment,
                      const GroundLine& ground, const ProfileStyle& style, int selectedPoint)
{
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    if (points.empty())
        return 0;
    const QRectF area = mapping.area();
    const double from = mapping.visibleChainageFrom();
    const double to = mapping.visibleChainageTo();
    const double step = style.sampleStep > 0 ? style.sampleStep : 1;

    // Points in view and one more on each side, so lines reach the edges and
    // curves of points just outside are included.
    std::size_t first = firstPointFrom(points, from);
    first = first > 0 ? first - 1 : 0;
    std::size_t last = firstPointFrom(points, to);
    last = std::min(last + 1, points.size() - 1);

    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);

    if (!ground.empty()) {
        painter.setPen(makePen(style, kGroundColour, 1.2));
        painter.drawPolyline(groundPolyline(ground, mapping, step));
    }

    // Grade lines: straight from point to point.
    QPolygonF gradeLine;
    for (std::size_t k = first; k <= last; ++k)
        gradeLine << mapping.toPainter(points[k].chainage, points[k].elevation);
    painter.setPen(makePen(style, kGradeLineColour, 1, Qt::DashLine));
    painter.drawPolyline(gradeLine);

    // The design line: the tangents' ends are known exactly; inside a curve
    // one evaluation per sample column.
    int evaluations = 0;
    AlignmentSweep sweep(alignment);
    QPolygonF designLine;
    for (std::size_t k = first; k <= last; ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve()) {
            designLine << mapping.toPainter(points[k].chainage, points[k].elevation);
            continue;
        }
        designLine << mapping.toPainter(curve.bvc, curve.bvcElevation);
        const double xFrom = std::max(mapping.x(curve.bvc), area.left() - step);
        const double xTo = std::min(mapping.x(curve.evc), area.right() + step);
        for (double x = (std::floor(xFrom / step) + 1) * step; x < xTo; x += step) {
            const double chainage = mapping.chainageAt(x);
            if (chainage <= curve.bvc || chainage >= curve.evc)
                continue;
            designLine << QPointF(x, mapping.y(sweep.evaluate(chainage).jGc));
            ++evaluations;
        }
        designLine << mapping.toPainter(curve.evc, curve.evcElevation);
    }
    painter.setPen(makePen(style, kDesignLineColour, 2));
    painter.drawPolyline(designLine);

    const double tick = 7 * style.unit;
    const double markRadius = 3.5 * style.unit;
    QFontMetricsF metrics(style.font, painter.device());
    painter.setFont(style.font);
    double labelRight = -1e300;  // the right end of the last point label, so labels never overlap
    for (std::size_t k = first; k <= last; ++k) {
        const PointCurve& curve = curves[k];
        if (curve.hasCurve()) {
            painter.setPen(makePen(style, kCurveEndColour, 1.5));
            for (auto [chainage, elevation] : {std::pair{curve.bvc, curve.bvcElevation},
                                               std::pair{curve.evc, curve.evcElevation}}) {
                const QPointF at = mapping.toPainter(chainage, elevation);
                painter.drawLine(at - QPointF(0, tick), at + QPointF(0, tick));
            }
        }
        if (curve.extremum) {
            const QPointF at = mapping.toPainter(curve.extremum->chainage, curve.extremum->elevation);
            const double side = curve.extremum->high ? -1 : 1;  // apex away from the line
            QPolygonF triangle;
            triangle << at << at + QPointF(-markRadius, side * 2 * markRadius)
                     << at + QPointF(markRadius, side * 2 * markRadius);
            painter.setPen(makePen(style, kExtremumColour, 1));
            painter.setBrush(kExtremumColour);
            painter.drawPolygon(triangle);
            painter.setBrush(Qt::NoBrush);
        }
        const QPointF at = mapping.toPainter(points[k].chainage, points[k].elevation);
        const bool selected = int(k) == selectedPoint;
        if (selected) {
            painter.setPen(makePen(style, kSelectedColour, 1, Qt::DashLine));
            painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
            painter.setPen(makePen(style, kSelectedColour, 2.5));
            painter.drawEllipse(at, 2.2 * markRadius, 2.2 * markRadius);
        }
        painter.setPen(makePen(style, kPointColour, 1.5));
        painter.setBrush(selected ? kSelectedColour : QColor(Qt::white));
        painter.drawEllipse(at, markRadius, markRadius);
        painter.setBrush(Qt::NoBrush);

        const QString label = stationLabel(points[k].chainage, 1);
        const double width = metrics.horizontalAdvance(label);
        // Kept inside the drawing so that the first and last labels show whole.
        const double left = std::clamp(at.x() - width / 2, area.left(), std::max(area.left(), area.right() - width));
        if (left > labelRight + 6 * style.unit) {
            painter.setPen(makePen(style, kPointColour, 1));
            painter.drawText(QPointF(left, at.y() - 2.6 * markRadius - metrics.descent()), label);
            labelRight = left + width;
        }
    }
    painter.restore();
    return evaluations;
}

}  // namespace talvenor
