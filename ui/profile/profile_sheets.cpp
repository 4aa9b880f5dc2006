#include "ui/profile/profile_sheets.h"

#include <algorithm>
#include <cmath>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_mapping.h"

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

std::vector<ProfileSheet> profileSheets(const VerticalAlignment& alignment, const GroundLine* ground,
                                        double widthMm, double heightMm, double horizontalScale,
                                        double verticalScale)
{
    std::vector<ProfileSheet> sheets;
    if (!(widthMm > 0) || !(heightMm > 0) || !(horizontalScale > 0) || !(verticalScale > 0))
        return sheets;
    // A full sheet covers a round length (500 m rather than 502 m at 1:2000
    // on A4), so that sheets after the first begin at round stations.
    const double paperLength = widthMm * horizontalScale / 1000;
    const double unit = roundStep(paperLength / 10);
    const double fullLength = unit > 0 ? std::floor(paperLength / unit) * unit : paperLength;
    const double heightMetres = heightMm * verticalScale / 1000;
    const double start = alignment.startChainage();
    const double end = alignment.endChainage();
    double from = start;
    do {
        double length = std::min(fullLength, end - from);
        ElevationRange range = elevationRange(alignment, ground, from, from + length);
        while (range.high - range.low > heightMetres && length > fullLength / 16) {
            length /= 2;
            range = elevationRange(alignment, ground, from, from + length);
        }
        // The last sheet ends exactly at the end, not a rounding short of it.
        const double to = end - (from + length) < fullLength * 1e-9 ? end : from + length;
        sheets.push_back({from, to, (range.low + range.high) / 2 - heightMetres / 2});
        from = to;
    } while (from < end);
    return sheets;
}

}  // namespace talvenor
