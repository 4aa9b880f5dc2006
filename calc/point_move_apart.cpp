// A drag that never stops dead: where a move would make two curves overlap,
// the point slides to the nearest place with room, or the curve it pushes
// shrinks to fit.
#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/curve_room.h"
#include "calc/point_names.h"
#include "calc/profile_edits.h"
#include "calc/snapped_grades.h"
#include "calc/step_grid.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

using Points = std::vector<AlignmentPoint>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Chainages a slide tries while snapping is off: to the millimetre.
constexpr double kFreeChainageStep = 0.001;  // m
// Chainages tried at once, from the coarsest step down: each level scans
// about this many, then a sixteenth of the step around the best.
constexpr long long kCoarseCount = 256;
constexpr long long kRefinement = 16;

std::string name(const Points& points, std::size_t k) { return pointName(k, points[k].chainage); }

std::string radiusText(double radius)
{
    if (radius == std::round(radius) && std::fabs(radius) < 1e15)
        return std::to_string(static_cast<long long>(radius)) + " m";
    return formatFixed3(radius) + " m";
}

std::string clause(std::string text)
{
    const std::string stop = "。";
    while (text.size() >= stop.size() && text.compare(text.size() - stop.size(), stop.size(), stop) == 0)
        text.resize(text.size() - stop.size());
    return text;
}

struct Place {
    double chainage = 0;
    double elevation = 0;
    double distance = kInfinity;  // squared, on the drawing's terms
};

// The nearest place with room for point k, searched over the chainages of a
// grid (the snapping step, or millimetres) from a coarse step to the finest:
// at each chainage the clear elevations are one interval (clearElevations),
// and the elevation taken is the one nearest the pointer in it (on the grade
// grid while snapping is on).
class ClearPlaceSearch {
public:
    ClearPlaceSearch(const Points& points, std::size_t k, double chainage, double elevation, const MoveOptions& options)
        : p_(points), k_(k), chainage_(chainage), elevation_(elevation), options_(options),
          chainages_(options.snap.enabled ? options.snap.chainageStep : kFreeChainageStep),
          grades_(options.snap.gradeStep), weight_(options.exaggeration > 0 ? options.exaggeration : 1)
    {
    }

    std::optional<Place> run()
    {
        if (options_.constraint == MoveConstraint::KeepChainage) {
            consider(at(p_[k_].chainage));
        } else {
            const auto [lo, hi] = chainageRange();
            if (lo <= hi)
                scan(lo, hi);
        }
        if (best_.distance == kInfinity)
            return std::nullopt;
        return best_;
    }

private:
    // The grid indices of the chainages strictly between the neighbours; an
    // end point may go as far again as its grade's length beyond the pointer.
    std::pair<long long, long long> chainageRange() const
    {
        const std::size_t n = p_.size();
        const double here = p_[k_].chainage;
        const double reach = k_ == 0 ? p_[1].chainage - p_[0].chainage : here - p_[k_ - 1].chainage;
        const double lower = k_ > 0 ? p_[k_ - 1].chainage : std::min(chainage_, here) - reach;
        const double upper = k_ + 1 < n ? p_[k_ + 1].chainage : std::max(chainage_, here) + reach;
        return {static_cast<long long>(chainages_.firstAbove(lower)), static_cast<long long>(chainages_.lastBelow(upper))};
    }

    void scan(long long lo, long long hi)
    {
        long long step = 1;
        while ((hi - lo) / step > kCoarseCount)
            step *= 2;
        const long long target = std::clamp(static_cast<long long>(chainages_.nearest(chainage_)), lo, hi);
        for (long long i = lo; i <= hi; i += step)
            consider(i);
        consider(hi);
        consider(target);
        while (step > 1 && bestIndex_) {
            const long long finer = std::max(1LL, step / kRefinement);
            const long long centre = *bestIndex_;
            for (long long i = std::max(lo, centre - step); i <= std::min(hi, centre + step); i += finer)
                consider(i);
            step = finer;
        }
    }

    void consider(long long index)
    {
        const Place place = at(chainages_.value(double(index)));
        // On a tie the place nearer the pointer's chainage, then the earlier.
        if (place.distance < best_.distance
            || (place.distance == best_.distance && place.distance < kInfinity
                && std::fabs(place.chainage - chainage_) < std::fabs(best_.chainage - chainage_))) {
            best_ = place;
            bestIndex_ = index;
        }
    }
    void consider(const Place& place)
    {
        if (place.distance < best_.distance)
            best_ = place;
    }

    Place at(double chainage) const
    {
        Place place{chainage, 0, kInfinity};
        const ElevationInterval clear = clearElevations(p_, k_, chainage);
        if (clear.empty())
            return place;
        double z = std::clamp(elevation_, clear.lo, clear.hi);
        if (options_.constraint == MoveConstraint::KeepElevation) {
            z = p_[k_].elevation;
            if (!clear.contains(z))
                return place;
        } else if (options_.snap.enabled) {
            const std::optional<double> onGrid = gradeGridElevation(chainage, clear);
            if (!onGrid)
                return place;
            z = *onGrid;
        }
        const double dc = chainage - chainage_;
        const double dz = weight_ * (z - elevation_);
        place.elevation = z;
        place.distance = dc * dc + dz * dz;
        return place;
    }

    // The elevation on the grade grid nearest the pointer within `clear`.
    std::optional<double> gradeGridElevation(double chainage, const ElevationInterval& clear) const
    {
        auto elevationOf = [&](double index) { return elevationForGrade(p_, k_, chainage, grades_.value(index)); };
        double index = grades_.nearest(snappingGrade(p_, k_, chainage, elevation_));
        double z = elevationOf(index);
        if (clear.contains(z))
            return z;
        const bool up = z < clear.lo;
        index = grades_.nearest(snappingGrade(p_, k_, chainage, up ? clear.lo : clear.hi));
        // A higher grade raises the point, but for the start point (its grade out) lowers it.
        const double inward = (up == (k_ > 0)) ? 1 : -1;
        for (int tries = 0; tries < 3; ++tries, index += inward) {
            z = elevationOf(index);
            if (clear.contains(z))
                return z;
        }
        return std::nullopt;
    }

    const Points& p_;
    std::size_t k_;
    double chainage_;
    double elevation_;
    const MoveOptions& options_;
    StepGrid chainages_;
    StepGrid grades_;
    double weight_;
    Place best_{};
    std::optional<long long> bestIndex_;
};

// The largest multiple of `step`, no larger than point j's radius, with
// which its tangent length is `room` at most.
double fittingRadius(const Points& p, std::size_t j, double room, double step)
{
    const double change = std::fabs((p[j + 1].elevation - p[j].elevation) / (p[j + 1].chainage - p[j].chainage)
                                    - (p[j].elevation - p[j - 1].elevation) / (p[j].chainage - p[j - 1].chainage));
    if (!(change > 0))
        return p[j].radius;
    if (!(room > 0))
        return 0;
    return std::min(p[j].radius, std::floor(2 * room / change / step) * step);
}

// The points with the curves point k pushes shrunk to fit, and what shrank;
// none where no radius makes room.
std::optional<PointsEdit> shrunkToFit(Points q, std::size_t k, double step)
{
    const std::size_t n = q.size();
    std::string changes;
    auto gap = [&](std::size_t j) { return q[j + 1].chainage - q[j].chainage; };
    auto overlaps = [&](std::size_t j) { return j + 1 < n && overlapAfter(q, j) > kCurveOverlapTolerance; };
    auto shrink = [&](std::size_t j, double room) {
        if (j == 0 || j + 1 >= n)
            return;
        const double radius = fittingRadius(q, j, room, step);
        if (!(radius < q[j].radius))
            return;
        changes += (changes.empty() ? "" : "；") + name(q, j) + "的竖曲线半径由 " + radiusText(q[j].radius) + " 减为 "
                   + radiusText(radius);
        q[j].radius = radius;
    };
    // A neighbour's curve pushed into the one beyond it.
    if (k >= 2 && overlaps(k - 2))
        shrink(k - 1, gap(k - 2) - tangentAt(q, k - 2));
    if (k + 2 < n && overlaps(k + 1))
        shrink(k + 1, gap(k + 1) - tangentAt(q, k + 2));
    // The point's own curve, then the neighbour's it still reaches.
    if (k > 0 && k + 1 < n && (overlaps(k - 1) || overlaps(k)))
        shrink(k, std::min(gap(k - 1) - tangentAt(q, k - 1), gap(k) - tangentAt(q, k + 1)));
    if (k > 0 && overlaps(k - 1))
        shrink(k - 1, std::min(gap(k - 1) - tangentAt(q, k), k >= 2 ? gap(k - 2) - tangentAt(q, k - 2) : kInfinity));
    if (k + 1 < n && overlaps(k))
        shrink(k + 1, std::min(gap(k) - tangentAt(q, k), k + 2 < n ? gap(k + 1) - tangentAt(q, k + 2) : kInfinity));
    if (changes.empty() || firstOverlapNear(q, k))
        return std::nullopt;
    return PointsEdit{std::move(q), {}, std::move(changes)};
}

}  // namespace

PointsEdit movePointApart(const Points& points, std::size_t k, double chainage, double elevation,
                          const MoveOptions& options)
{
    const SnapSettings& snap = options.snap;
    const bool stepsWork = !snap.enabled || (snap.chainageStep > 0 && snap.gradeStep > 0
                                             && std::isfinite(snap.chainageStep) && std::isfinite(snap.gradeStep));
    const bool movable = points.size() >= 2 && k < points.size() && std::isfinite(chainage)
                         && std::isfinite(elevation) && stepsWork;
    PointsEdit target = movePoint(points, k, chainage, elevation, snap, options.constraint);
    // What no other place would mend is refused as movePoint refuses it;
    // a place on or past a neighbour, or one where curves overlap, is mended.
    if (!movable || (target.done() && !firstOverlapNear(target.points, k)))
        return target;
    const std::string why =
        target.done() ? overlapText(target.points, *firstOverlapNear(target.points, k)) : clause(target.refusal);

    if (options.shrinkRadius && options.radiusStep > 0 && target.done()) {
        if (std::optional<PointsEdit> shrunk = shrunkToFit(std::move(target.points), k, options.radiusStep)) {
            shrunk->note = "缩小半径避让：" + why + "，" + shrunk->note + "。";
            return std::move(*shrunk);
        }
    }
    const std::optional<Place> place = ClearPlaceSearch(points, k, chainage, elevation, options).run();
    if (!place)
        return PointsEdit{{}, why + "，附近没有竖曲线不重叠的位置。"};
    Points result = points;
    result[k].chainage = place->chainage;
    result[k].elevation = place->elevation;
    PointsEdit edit{std::move(result), {}};
    const std::string slid = name(edit.points, k) + "已滑至最近的不重叠处。";
    edit.note = options.shrinkRadius && target.done() ? "缩小半径仍不能避让（" + why + "）：" + slid
                                                      : "滑动避让：" + why + "，" + slid;
    return edit;
}

}  // namespace talvenor
