#include "ui/profile/route_feature_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "ui/profile/label_space.h"
#include "ui/profile/profile_painter.h"

namespace talvenor {
namespace {

const QColor kFeatureColour(0, 120, 140);
const QColor kBrokenColour(215, 0, 0);
const QColor kStationLineColour(0, 120, 140, 90);

QPen pen(const QColor& colour, double width, Qt::PenStyle line = Qt::SolidLine)
{
    QPen p(colour, width, line, Qt::FlatCap, Qt::MiterJoin);
    p.setCosmetic(true);
    return p;
}

// The type's symbol centred at `at`, `r` its half size.
void paintSymbol(QPainter& painter, RouteFeatureType type, QPointF at, double r, const QColor& colour)
{
    painter.setBrush(Qt::white);
    switch (type) {
    case RouteFeatureType::Control:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF{at + QPointF(0, -r), at + QPointF(r, 0), at + QPointF(0, r), at + QPointF(-r, 0)});
        break;
    case RouteFeatureType::Bridge:
        painter.drawRect(QRectF(at.x() - r, at.y() - r / 2, 2 * r, r));
        break;
    case RouteFeatureType::Culvert: painter.drawEllipse(at, r, r); break;
    case RouteFeatureType::Underpass: painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r)); break;
    case RouteFeatureType::Crossing:
        painter.drawLine(at + QPointF(-r, -r), at + QPointF(r, r));
        painter.drawLine(at + QPointF(-r, r), at + QPointF(r, -r));
        break;
    case RouteFeatureType::Benchmark:
        painter.drawPolygon(QPolygonF{at + QPointF(0, -r), at + QPointF(r, r), at + QPointF(-r, r)});
        painter.setBrush(colour);
        painter.drawEllipse(at + QPointF(0, r / 3), r / 4, r / 4);
        break;
    case RouteFeatureType::Other:
        painter.setBrush(colour);
        painter.drawEllipse(at, r * 0.7, r * 0.7);
        break;
    }
    painter.setBrush(Qt::NoBrush);
}

// A limit: a bar from x1 to x2 at y, with ticks on the side the design line
// may not reach (under a floor, over a ceiling); only within [left, right].
void paintLimit(QPainter& painter, double x1, double x2, double y, bool floor, double tick, double left, double right)
{
    const double from = std::max(x1, left);
    const double to = std::min(x2, right);
    if (from > to)
        return;
    painter.drawLine(QPointF(from, y), QPointF(to, y));
    const double side = floor ? 1 : -1;
    // Ticks keep their places from x1 as the drawing pans.
    for (double x = x1 + std::ceil((from - x1) / tick) * tick; x <= to + 0.01; x += tick)
        painter.drawLine(QPointF(x, y), QPointF(x - tick * 0.6, y + side * tick));
}

}  // namespace

void paintRouteFeatures(QPainter& painter, const ProfileMapping& mapping, const RouteFeatures& features,
                        const std::vector<bool>& broken, const ProfileStyle& style, LabelSpace& space)
{
    if (features.empty())
        return;
    const QRectF area = mapping.area();
    const double from = mapping.visibleChainageFrom();
    const double to = mapping.visibleChainageTo();
    const double r = 4.5;
    const double band = area.top() + 3 * r;
    const double halfBar = 12;
    const double tick = 4;

    // Stations in order, so that labels are laid left to right.
    std::vector<std::size_t> order(features.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return features[a].station < features[b].station; });

    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(style.font);
    const QFontMetricsF metrics(style.font, painter.device());
    // The symbols first, so that no label covers one; then the labels, a
    // broken feature's before the others, beside their symbols where there
    // is room.
    std::vector<std::pair<std::size_t, double>> shown;  // feature, symbol x
    for (std::size_t k : order) {
        const RouteFeature& f = features[k];
        const double end = f.endStation.value_or(f.station);
        if (end < from || f.station > to)
            continue;
        const bool isBroken = k < broken.size() && broken[k];
        const QColor colour = isBroken ? kBrokenColour : kFeatureColour;
        const double x1 = mapping.x(f.station);
        const double x2 = mapping.x(end);
        const bool span = f.endStation.has_value();

        painter.setPen(pen(kStationLineColour, 1, Qt::DotLine));
        painter.drawLine(QPointF(x1, band), QPointF(x1, area.bottom()));
        if (span) {
            painter.drawLine(QPointF(x2, band), QPointF(x2, area.bottom()));
            painter.setPen(pen(colour, 1.5));
            painter.drawLine(QPointF(x1, band - r), QPointF(x2, band - r));
            painter.drawLine(QPointF(x1, band - r), QPointF(x1, band));
            painter.drawLine(QPointF(x2, band - r), QPointF(x2, band));
        }

        painter.setPen(pen(colour, isBroken ? 2.5 : 1.5));
        const double left = span ? x1 : x1 - halfBar;
        const double right = span ? x2 : x1 + halfBar;
        const double clipLeft = area.left() - tick;
        const double clipRight = area.right() + tick;
        if (f.minElevation)
            paintLimit(painter, left, right, mapping.y(*f.minElevation), true, tick, clipLeft, clipRight);
        if (f.maxElevation)
            paintLimit(painter, left, right, mapping.y(*f.maxElevation), false, tick, clipLeft, clipRight);

        painter.setPen(pen(colour, 1.5));
        const double symbolX = span ? (x1 + x2) / 2 : x1;
        paintSymbol(painter, f.type, QPointF(symbolX, band), r, colour);

        space.occupy(QRectF(symbolX - 1.5 * r, band - 1.5 * r, 3 * r, 3 * r));
        shown.emplace_back(k, symbolX);
    }
    std::stable_partition(shown.begin(), shown.end(),
                          [&](const auto& s) { return s.first < broken.size() && broken[s.first]; });
    const double baseline = band + metrics.ascent() / 2 - metrics.descent() / 2;
    for (const auto& [k, symbolX] : shown) {
        const RouteFeature& f = features[k];
        QString label = QString::fromUtf8(routeFeatureTypeText(f.type).data(), qsizetype(routeFeatureTypeText(f.type).size()));
        if (!f.name.empty())
            label += QLatin1Char(' ') + QString::fromStdString(f.name);
        const double width = metrics.horizontalAdvance(label);
        const double top = baseline - metrics.ascent();
        const double height = metrics.ascent() + metrics.descent();
        const auto box = space.place({QRectF(symbolX + 1.6 * r, top, width, height),
                                      QRectF(symbolX - 1.6 * r - width, top, width, height)});
        if (!box)
            continue;  // no room beside its symbol: left out
        painter.setPen(pen(k < broken.size() && broken[k] ? kBrokenColour : kFeatureColour, 1));
        painter.drawText(QPointF(box->left(), baseline), label);
    }
    painter.restore();
}

}  // namespace talvenor
