#include "ui/profile/profile_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

ProfileExtent profileExtent(const VerticalAlignment& alignment, const GroundLine* ground)
{
    ProfileExtent extent;
    extent.chainageFrom = alignment.startChainage();
    extent.chainageTo = alignment.endChainage();
    extent.elevationFrom = std::numeric_limits<double>::infinity();
    extent.elevationTo = -std::numeric_limits<double>::infinity();
    auto include = [&](double elevation) {
        extent.elevationFrom = std::min(extent.elevationFrom, elevation);
        extent.elevationTo = std::max(extent.elevationTo, elevation);
    };
    for (const AlignmentPoint& point : alignment.points())
        include(point.elevation);
    if (ground) {
        for (const GroundPoint& point : ground->points()) {
            if (point.chainage >= extent.chainageFrom && point.chainage <= extent.chainageTo)
                include(point.elevation);
        }
    }
    return extent;
}

ProfileMapping::ProfileMapping(const QRectF& area, double chainageAtLeft, double elevationAtBottom,
                               double metresPerUnit, double exaggeration)
    : area_(area),
      chainageAtLeft_(chainageAtLeft),
      elevationAtBottom_(elevationAtBottom),
      metresPerUnit_(metresPerUnit),
      exaggeration_(exaggeration)
{
}

void ProfileMapping::setArea(const QRectF& area)
{
    const double centreChainage = chainageAt(area_.center().x());
    const double centreElevation = elevationAt(area_.center().y());
    area_ = area;
    chainageAtLeft_ = centreChainage - area_.width() / 2 * metresPerUnit_;
    elevationAtBottom_ = centreElevation - area_.height() / 2 * verticalMetresPerUnit();
}

void ProfileMapping::setExaggeration(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const double centreElevation = elevationAt(area_.center().y());
    exaggeration_ = factor;
    elevationAtBottom_ = centreElevation - area_.height() / 2 * verticalMetresPerUnit();
}

double ProfileMapping::x(double chainage) const
{
    return area_.left() + (chainage - chainageAtLeft_) / metresPerUnit_;
}

double ProfileMapping::y(double elevation) const
{
    return area_.bottom() - (elevation - elevationAtBottom_) / verticalMetresPerUnit();
}

double ProfileMapping::chainageAt(double x) const
{
    return chainageAtLeft_ + (x - area_.left()) * metresPerUnit_;
}

double ProfileMapping::elevationAt(double y) const
{
    return elevationAtBottom_ + (area_.bottom() - y) * verticalMetresPerUnit();
}

void ProfileMapping::zoomAround(const QPointF& anchor, double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const double chainage = chainageAt(anchor.x());
    const double elevation = elevationAt(anchor.y());
    metresPerUnit_ = std::clamp(metresPerUnit_ / factor, kMinMetresPerUnit, kMaxMetresPerUnit);
    chainageAtLeft_ = chainage - (anchor.x() - area_.left()) * metresPerUnit_;
    elevationAtBottom_ = elevation - (area_.bottom() - anchor.y()) * verticalMetresPerUnit();
}

void ProfileMapping::pan(const QPointF& delta)
{
    chainageAtLeft_ -= delta.x() * metresPerUnit_;
    elevationAtBottom_ += delta.y() * verticalMetresPerUnit();
}

void ProfileMapping::fit(const ProfileExtent& extent, double marginFraction)
{
    const double usableWidth = area_.width() * (1 - 2 * marginFraction);
    const double usableHeight = area_.height() * (1 - 2 * marginFraction);
    if (!(usableWidth > 0) || !(usableHeight > 0))
        return;
    const double chainageSpan = std::max(extent.chainageTo - extent.chainageFrom, 0.0);
    const double elevationSpan = std::max(extent.elevationTo - extent.elevationFrom, 0.0);
    double perUnit = std::max(chainageSpan / usableWidth, elevationSpan * exaggeration_ / usableHeight);
    if (!(perUnit > 0) || !std::isfinite(perUnit))
        perUnit = 1;  // a single point or a flat line: one metre a unit around it
    metresPerUnit_ = std::clamp(perUnit, kMinMetresPerUnit, kMaxMetresPerUnit);
    const double centreChainage = (extent.chainageFrom + extent.chainageTo) / 2;
    const double centreElevation = (extent.elevationFrom + extent.elevationTo) / 2;
    chainageAtLeft_ = centreChainage - area_.width() / 2 * metresPerUnit_;
    elevationAtBottom_ = centreElevation - area_.height() / 2 * verticalMetresPerUnit();
}

std::optional<int> pointNear(const VerticalAlignment& alignment, const ProfileMapping& mapping,
                             const QPointF& position, double radius)
{
    const auto& points = alignment.points();
    const double from = mapping.chainageAt(position.x() - radius);
    const double to = mapping.chainageAt(position.x() + radius);
    auto first = std::lower_bound(points.begin(), points.end(), from,
                                  [](const AlignmentPoint& p, double c) { return p.chainage < c; });
    std::optional<int> nearest;
    double nearestDistance = 0;
    for (auto it = first; it != points.end() && it->chainage <= to; ++it) {
        const QPointF at = mapping.toPainter(it->chainage, it->elevation);
        const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
        if (distance <= radius && (!nearest || distance < nearestDistance)) {
            nearestDistance = distance;
            nearest = int(it - points.begin());
        }
    }
    return nearest;
}

std::optional<ProfileReadout> readoutAt(const VerticalAlignment& alignment, const ProfileMapping& mapping,
                                        double x)
{
    const double chainage = mapping.chainageAt(x);
    if (!(chainage >= alignment.startChainage() && chainage <= alignment.endChainage()))
        return std::nullopt;
    const CalcState state = alignment.evaluate(chainage);
    return ProfileReadout{chainage, state.jGc, designGrade(state)};
}

}  // namespace talvenor
