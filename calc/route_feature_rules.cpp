#include "calc/route_feature_rules.h"

#include <cmath>

#include "calc/limits.h"
#include "calc/station_text.h"

namespace talvenor {

std::string routeFeatureProblem(const RouteFeature& f)
{
    auto finite = [](const std::optional<double>& value) { return !value || std::isfinite(*value); };
    if (!std::isfinite(f.station) || !finite(f.endStation))
        return "桩号不是有效数值";
    if (!finite(f.minElevation) || !finite(f.maxElevation))
        return "高程不是有效数值";
    if (!chainageInRange(f.station) || (f.endStation && !chainageInRange(*f.endStation)))
        return chainageOutOfRangeText();
    if ((f.minElevation && !elevationInRange(*f.minElevation)) || (f.maxElevation && !elevationInRange(*f.maxElevation)))
        return elevationOutOfRangeText();
    if (f.minElevation && f.maxElevation && *f.minElevation > *f.maxElevation)
        return "最低高程 " + formatFixed3(*f.minElevation) + " 大于最高高程 " + formatFixed3(*f.maxElevation);
    if (f.endStation && !(*f.endStation > f.station))
        return "终点桩号 " + formatStation(*f.endStation) + " 须大于桩号 " + formatStation(f.station);
    if (f.fixed && !f.minElevation && !f.maxElevation)
        return "固定的控制点须有最低高程或最高高程：自动拉坡从该高程通过";
    return {};
}

}  // namespace talvenor
