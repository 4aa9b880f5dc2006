#include "calc/plan/plan_layout.h"

namespace talvenor {

std::string intersectionName(const std::vector<IntersectionPoint>& points, std::size_t k)
{
    if (k < points.size() && !points[k].name.empty())
        return points[k].name;
    if (k == 0)
        return "QD";
    if (k + 1 == points.size())
        return "ZD";
    return "JD" + std::to_string(k);
}

}  // namespace talvenor
