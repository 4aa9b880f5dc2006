#include "ui/plan/plan_mapping.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

constexpr double kMargin = 40;  // px round the fitted route
constexpr double kMinPixelsPerMetre = 1e-6;
constexpr double kMaxPixelsPerMetre = 1e3;

}  // namespace

void PlanMapping::fit(double minX, double maxX, double minY, double maxY)
{
    centreX = (minX + maxX) / 2;
    centreY = (minY + maxY) / 2;
    const double width = std::max(area.width() - 2 * kMargin, 10.0);
    const double height = std::max(area.height() - 2 * kMargin, 10.0);
    const double spanY = std::max(maxY - minY, 1.0);
    const double spanX = std::max(maxX - minX, 1.0);
    pixelsPerMetre = std::clamp(std::min(width / spanY, height / spanX), kMinPixelsPerMetre, kMaxPixelsPerMetre);
}

void PlanMapping::zoomAround(const QPointF& anchor, double factor)
{
    double x = 0, y = 0;
    toPlan(anchor, x, y);
    pixelsPerMetre = std::clamp(pixelsPerMetre * factor, kMinPixelsPerMetre, kMaxPixelsPerMetre);
    // Keep (x, y) under the anchor.
    centreY = y - (anchor.x() - area.center().x()) / pixelsPerMetre;
    centreX = x + (anchor.y() - area.center().y()) / pixelsPerMetre;
}

void PlanMapping::panBy(const QPointF& delta)
{
    centreY -= delta.x() / pixelsPerMetre;
    centreX += delta.y() / pixelsPerMetre;
}

}  // namespace talvenor
