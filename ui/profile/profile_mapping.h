#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

#include "calc/exaggeration.h"
#include "calc/round_step.h"

namespace talvenor {

class VerticalAlignment;
class GroundLine;

// A box in profile coordinates: chainages and elevations in metres.
struct ProfileExtent {
    double chainageFrom = 0, chainageTo = 0;
    double elevationFrom = 0, elevationTo = 0;
};

// The box that holds a whole alignment (its points bound the design line)
// and the part of the ground line within its chainages.
ProfileExtent profileExtent(const VerticalAlignment& alignment, const GroundLine* ground = nullptr);

// Maps profile coordinates (chainage, elevation in metres) to painter
// coordinates (device-independent pixels on screen, device dots on paper) and
// back. Chainage grows to the right, elevation upwards; the vertical scale is
// the horizontal one times the exaggeration.
class ProfileMapping {
public:
    ProfileMapping() = default;
    // A mapping that puts `chainage` at the left edge and `elevation` at the
    // bottom edge of `area`, with `metresPerUnit` horizontally.
    ProfileMapping(const QRectF& area, double chainageAtLeft, double elevationAtBottom,
                   double metresPerUnit, double exaggeration);

    QRectF area() const { return area_; }
    // Changes the area keeping the profile point at its centre there.
    void setArea(const QRectF& area);

    double exaggeration() const { return exaggeration_; }
    // Keeps the profile point at the area's centre where it is.
    void setExaggeration(double factor);

    double metresPerUnit() const { return metresPerUnit_; }                        // horizontal
    double verticalMetresPerUnit() const { return metresPerUnit_ / exaggeration_; }

    double x(double chainage) const;
    double y(double elevation) const;
    QPointF toPainter(double chainage, double elevation) const { return {x(chainage), y(elevation)}; }
    double chainageAt(double x) const;
    double elevationAt(double y) const;

    double visibleChainageFrom() const { return chainageAt(area_.left()); }
    double visibleChainageTo() const { return chainageAt(area_.right()); }
    double visibleElevationFrom() const { return elevationAt(area_.bottom()); }
    double visibleElevationTo() const { return elevationAt(area_.top()); }

    // Enlarges by `factor` (> 1 zooms in) keeping the profile point under
    // `anchor` where it is. The scale stays within kMinMetresPerUnit and
    // kMaxMetresPerUnit.
    void zoomAround(const QPointF& anchor, double factor);
    // Moves the drawing by `delta` painter units (the profile follows the pointer).
    void pan(const QPointF& delta);
    // Shows the whole extent, centred, at the current exaggeration, with a
    // margin of `marginFraction` of the area on every side.
    void fit(const ProfileExtent& extent, double marginFraction = 0.05);

    static constexpr double kMinMetresPerUnit = 1e-3;
    static constexpr double kMaxMetresPerUnit = 1e5;

private:
    QRectF area_{0, 0, 100, 100};
    double chainageAtLeft_ = 0;
    double elevationAtBottom_ = 0;
    double metresPerUnit_ = 1;
    double exaggeration_ = kDefaultExaggeration;
};

// The index of the point nearest to `position` in painter units, if one lies
// within `radius` of it. Points are searched by chainage, not one by one.
std::optional<int> pointNear(const VerticalAlignment& alignment, const ProfileMapping& mapping,
                             const QPointF& position, double radius);

// What the pointer reads at a painter x: the chainage there and the design
// elevation and the slope of the design line (fraction) there; none
// outside the alignment's chainages.
struct ProfileReadout {
    double chainage = 0;
    double elevation = 0;
    double grade = 0;
};
std::optional<ProfileReadout> readoutAt(const VerticalAlignment& alignment, const ProfileMapping& mapping,
                                        double x);

}  // namespace talvenor
