#include "ui/profile/profile_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/label_space.h"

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
const QColor kFlaggedColour(215, 0, 0);

QPen makePen(const QColor& colour, double width, Qt::PenStyle line = Qt::SolidLine)
{
    QPen pen(colour, width, line, Qt::FlatCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// A high point's mark: a filled triangle with its apex on the point, lying
// above the line (a low point's below it), so that it never hides the line.
void paintExtremumMark(QPainter& painter, QPointF apex, bool high, double markRadius)
{
    const double side = high ? -1 : 1;
    QPolygonF triangle;
    triangle << apex << apex + QPointF(-markRadius, side * 2 * markRadius)
             << apex + QPointF(markRadius, side * 2 * markRadius);
    painter.setPen(makePen(kExtremumColour, 1));
    painter.setBrush(kExtremumColour);
    painter.drawPolygon(triangle);
    painter.setBrush(Qt::NoBrush);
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

// A polyline whose x never decreases with at most two vertices a sample
// column: where more fall into one, its lowest and highest stay, in order.
QPolygonF thinToColumns(const QPolygonF& line, double sampleStep, double columns)
{
    if (double(line.size()) <= 2 * columns)
        return line;
    QPolygonF thinned;
    thinned.reserve(int(2 * columns) + 4);
    int begin = 0;
    while (begin < line.size()) {
        const double column = std::floor(line[begin].x() / sampleStep);
        int end = begin + 1;
        int low = begin, high = begin;
        while (end < line.size() && std::floor(line[end].x() / sampleStep) == column) {
            if (line[end].y() > line[low].y())
                low = end;
            if (line[end].y() < line[high].y())
                high = end;
            ++end;
        }
        thinned << line[std::min(low, high)];
        if (low != high)
            thinned << line[std::max(low, high)];
        begin = end;
    }
    return thinned;
}

// A ground line cut to the visible chainages (one point beyond each side),
// a polyline for each run of ground between its gaps.
std::vector<QPolygonF> groundPolylines(const GroundLine& ground, const ProfileMapping& mapping)
{
    const auto& points = ground.points();
    std::vector<QPolygonF> lines;
    if (points.size() < 2)
        return lines;
    auto first = std::lower_bound(points.begin(), points.end(), mapping.visibleChainageFrom(),
                                  [](const GroundPoint& p, double c) { return p.chainage < c; });
    if (first != points.begin())
        --first;
    auto last = std::upper_bound(first, points.end(), mapping.visibleChainageTo(),
                                 [](double c, const GroundPoint& p) { return c < p.chainage; });
    if (last != points.end())
        ++last;
    lines.emplace_back();
    lines.back().reserve(int(last - first));
    for (auto it = first; it != last; ++it) {
        lines.back() << mapping.toPainter(it->chainage, it->elevation);
        if (it + 1 != last && ground.gapAfter(std::size_t(it - points.begin())))
            lines.emplace_back();
    }
    return lines;
}

}  // namespace

QPolygonF simplifyPolyline(const QPolygonF& line, double tolerance)
{
    if (line.size() < 3)
        return line;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    QPolygonF kept;
    kept << line.front();
    QPointF anchor = line.front();
    QPointF previous = anchor;
    double low = -kInfinity, high = kInfinity;  // the slopes from the anchor still open
    auto restartAt = [&](const QPointF& vertex) {
        anchor = vertex;
        kept << vertex;
        low = -kInfinity;
        high = kInfinity;
    };
    for (int i = 1; i < line.size(); ++i) {
        const QPointF p = line[i];
        const double dx = p.x() - anchor.x();
        const double dy = p.y() - anchor.y();
        const bool fits = dx > 0 ? (dy / dx >= low && dy / dx <= high) : std::abs(dy) <= tolerance;
        if (!fits && previous != anchor)
            restartAt(previous);
        const double dxNow = p.x() - anchor.x();
        const double dyNow = p.y() - anchor.y();
        if (dxNow > 0) {
            low = std::max(low, (dyNow - tolerance) / dxNow);
            high = std::min(high, (dyNow + tolerance) / dxNow);
        } else if (std::abs(dyNow) > tolerance) {
            restartAt(p);  // straight above or below the anchor
        }
        previous = p;
    }
    if (kept.back() != line.back())
        kept << line.back();
    return kept;
}

QString stationLabel(double chainage, double step)
{
    QString text = QString::fromStdString(formatStation(chainage));
    if (step >= 1 && text.endsWith(QLatin1String(".000")))
        text.chop(4);
    return text;
}

QString stationLabel(const Stationing& stationing, double chainage, double step)
{
    QString text = QString::fromStdString(stationing.text(chainage));
    if (step >= 1)
        text.replace(QLatin1String(".000"), QString());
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
    const double gap = 4;

    // Station lines: far enough apart for their labels.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("K0000+000.000")) + 3 * gap;
    const double stationStep = roundStep(labelWidth * mapping.metresPerUnit());
    // Elevation lines: about 40 pixels apart at least.
    const double elevationStep =
        roundStep(std::max(40.0, 2 * metrics.height()) * mapping.verticalMetresPerUnit());
    if (stationStep <= 0 || elevationStep <= 0) {
        painter.restore();
        return;
    }

    painter.setPen(makePen(kGridColour, 1));
    // Round labelled stations: after a chain break they restart from its ahead station.
    const Stationing noBreaks;
    const Stationing& stationing = style.stationing ? *style.stationing : noBreaks;
    const std::vector<double> stations =
        stationing.roundStations(mapping.visibleChainageFrom(), mapping.visibleChainageTo(), stationStep);
    const double firstElevation = std::ceil(mapping.visibleElevationFrom() / elevationStep) * elevationStep;
    const int elevationLines = int((mapping.visibleElevationTo() - firstElevation) / elevationStep) + 1;
    for (const double station : stations) {
        const double x = mapping.x(station);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    for (int i = 0; i < elevationLines; ++i) {
        const double y = mapping.y(firstElevation + i * elevationStep);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }

    painter.setPen(makePen(kAxisTextColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    double labelledTo = -std::numeric_limits<double>::infinity();  // where the last label ends
    for (const double station : stations) {
        const double x = mapping.x(station);
        const QString text = stationing.empty() ? stationLabel(station, stationStep)
                                                : stationLabel(stationing, station, stationStep);
        const double width = metrics.horizontalAdvance(text);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + gap));
        // Beside a chain break two round stations may stand close: the later is left out.
        if (x - width / 2 < labelledTo + gap)
            continue;
        painter.drawText(QPointF(x - width / 2, area.bottom() + gap + metrics.ascent()), text);
        labelledTo = x + width / 2;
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
                      const GroundLine& ground, const ProfileStyle& style, LabelSpace& space, int selectedPoint,
                      const std::vector<bool>& flaggedPoints)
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

    // A quarter of a device pixel off the exact line does not show.
    const double tolerance = step / 4;
    if (!ground.empty()) {
        painter.setPen(makePen(kGroundColour, 1));
        for (const QPolygonF& run : groundPolylines(ground, mapping)) {
            const QPolygonF line = thinToColumns(run, step, area.width() / step + 2);
            painter.drawPolyline(simplifyPolyline(line, tolerance));
        }
    }

    // Grade lines: where they leave the design line, from a curve's ends to
    // its point; elsewhere the design line is the grade line.
    const double minimumCurveWidth = 3;  // narrower curves are drawn as their point
    QPainterPath gradeLines;
    for (std::size_t k = first; k <= last; ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve() || mapping.x(curve.evc) - mapping.x(curve.bvc) < minimumCurveWidth)
            continue;
        gradeLines.moveTo(mapping.toPainter(curve.bvc, curve.bvcElevation));
        gradeLines.lineTo(mapping.toPainter(points[k].chainage, points[k].elevation));
        gradeLines.lineTo(mapping.toPainter(curve.evc, curve.evcElevation));
    }
    painter.setPen(makePen(kGradeLineColour, 1, Qt::DashLine));
    painter.drawPath(gradeLines);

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
    const double columns = area.width() / step + 2;
    const QPolygonF drawnLine = simplifyPolyline(thinToColumns(designLine, step, columns), tolerance);
    // Seen from far, a line of segments under two device pixels long on
    // average is drawn one pixel wide: the screen's thin pen is many times
    // faster to lay down than a wide one, and the line looks the same.
    const bool crowded = drawnLine.size() > columns / 2;
    painter.setPen(makePen(kDesignLineColour, crowded ? 1 : 2));
    painter.drawPolyline(drawnLine);

    const double tick = 7;
    const double markRadius = 3.5;
    QFontMetricsF metrics(style.font, painter.device());
    painter.setFont(style.font);
    // The marks first, so that no label covers one; then the points' station
    // labels, the selected point's and the flagged ones' before the others,
    // over the point or under it where there is room.
    std::vector<std::size_t> labelled;
    // Where points crowd, marks that would overlap the previous one are left
    // out (the selected point and flagged ones never are).
    double markRight = -1e300;
    for (std::size_t k = first; k <= last; ++k) {
        const PointCurve& curve = curves[k];
        const QPointF at = mapping.toPainter(points[k].chainage, points[k].elevation);
        const bool selected = int(k) == selectedPoint;
        const bool flagged = k < flaggedPoints.size() && flaggedPoints[k];
        if (!selected && !flagged && at.x() < markRight)
            continue;
        markRight = at.x() + 2.5 * markRadius;
        const bool curveShows = curve.hasCurve() && mapping.x(curve.evc) - mapping.x(curve.bvc) >= minimumCurveWidth;
        if (curveShows) {
            painter.setPen(makePen(kCurveEndColour, 1.5));
            for (auto [chainage, elevation] : {std::pair{curve.bvc, curve.bvcElevation},
                                               std::pair{curve.evc, curve.evcElevation}}) {
                const QPointF end = mapping.toPainter(chainage, elevation);
                painter.drawLine(end - QPointF(0, tick), end + QPointF(0, tick));
            }
        }
        if (curveShows && curve.extremum) {
            const QPointF apex = mapping.toPainter(curve.extremum->chainage, curve.extremum->elevation);
            paintExtremumMark(painter, apex, curve.extremum->high, markRadius);
            const double side = curve.extremum->high ? -1 : 1;
            space.occupy(QRectF(apex, apex + QPointF(0, side * 2 * markRadius)).normalized().adjusted(-markRadius, 0, markRadius, 0));
        }
        if (selected) {
            painter.setPen(makePen(kSelectedColour, 1, Qt::DashLine));
            painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
            painter.setPen(makePen(kSelectedColour, 2.5));
            painter.drawEllipse(at, 2.2 * markRadius, 2.2 * markRadius);
        }
        painter.setPen(makePen(flagged ? kFlaggedColour : kPointColour, 1.5));
        painter.setBrush(flagged ? kFlaggedColour : selected ? kSelectedColour : QColor(Qt::white));
        painter.drawEllipse(at, flagged ? 1.3 * markRadius : markRadius, flagged ? 1.3 * markRadius : markRadius);
        painter.setBrush(Qt::NoBrush);
        const double reach = (selected ? 2.2 : flagged ? 1.3 : 1) * markRadius + 1;
        space.occupy(QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach));
        if (at.x() >= area.left() && at.x() <= area.right())
            labelled.push_back(k);
    }
    std::stable_partition(labelled.begin(), labelled.end(), [&](std::size_t k) { return int(k) == selectedPoint; });
    std::stable_partition(labelled.begin() + (!labelled.empty() && int(labelled.front()) == selectedPoint),
                          labelled.end(), [&](std::size_t k) { return k < flaggedPoints.size() && flaggedPoints[k]; });
    painter.setPen(makePen(kPointColour, 1));
    const double height = metrics.ascent() + metrics.descent();
    for (std::size_t k : labelled) {
        const QPointF at = mapping.toPainter(points[k].chainage, points[k].elevation);
        QString label = style.stationing ? QString::fromStdString(style.stationing->text(points[k].chainage))
                                         : QString::fromStdString(formatStation(points[k].chainage));
        if (label.endsWith(QLatin1String(".000")))
            label.chop(4);  // a whole station as designers write it: K3+200
        const double width = metrics.horizontalAdvance(label);
        // Kept inside the drawing so that the first and last labels show whole.
        const double left = std::clamp(at.x() - width / 2, area.left(), std::max(area.left(), area.right() - width));
        const double gap = 2.6 * markRadius;
        if (const auto box = space.place({QRectF(left, at.y() - gap - height, width, height),
                                          QRectF(left, at.y() + gap, width, height)},
                                         label))
            painter.drawText(QPointF(box->left(), box->top() + metrics.ascent()), label);
    }
    painter.restore();
    return evaluations;
}

}  // namespace talvenor
