#include "calc/elevation_range.h"

#include <algorithm>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

ElevationRange elevationRange(const VerticalAlignment& alignment, const GroundLine* ground, double from,
                              double to)
{
    // The design line is straight between its breaks, curve ends and the
    // highest or lowest points of curves, so those and the two ends bound it.
    const double atFrom = alignment.elevationAt(from);
    ElevationRange range{atFrom, atFrom};
    auto include = [&](double elevation) {
        range.low = std::min(range.low, elevation);
        range.high = std::max(range.high, elevation);
    };
    auto inside = [&](double chainage) { return chainage > from && chainage < to; };
    include(alignment.elevationAt(to));
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve()) {
            if (inside(points[k].chainage))
                include(points[k].elevation);
            continue;
        }
        if (inside(curve.bvc))
            include(curve.bvcElevation);
        if (inside(curve.evc))
            include(curve.evcElevation);
        if (curve.extremum && inside(curve.extremum->chainage))
            include(curve.extremum->elevation);
    }
    if (ground) {
        for (double at : {from, to}) {
            if (const auto elevation = ground->elevationAt(at))
                include(*elevation);
        }
        const auto& groundPoints = ground->points();
        auto it = std::upper_bound(groundPoints.begin(), groundPoints.end(), from,
                                   [](double c, const GroundPoint& p) { return c < p.chainage; });
        for (; it != groundPoints.end() && it->chainage < to; ++it)
            include(it->elevation);
    }
    return range;
}

}  // namespace talvenor
