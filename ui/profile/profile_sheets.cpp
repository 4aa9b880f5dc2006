#include "ui/profile/profile_sheets.h"

#include <algorithm>
#include <cmath>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_mapping.h"

namespace talvenor {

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
