#include "calc/terrain/terrain_limits.h"

#include <cmath>

namespace talvenor {

bool planCoordinateInRange(double metres) { return std::fabs(metres) <= kMaxPlanCoordinate; }

std::string tooManySurveyPointsText()
{
    return "测点超过 " + std::to_string(kMaxSurveyPoints) + " 个的上限";
}

std::string tooManyBreakLinePointsText()
{
    return "特征线的点合计超过 " + std::to_string(kMaxBreakLinePoints) + " 个的上限";
}

std::string tooManyTinFacesText()
{
    return "三角形超过 " + std::to_string(kMaxTinFaces) + " 个的上限";
}

std::string tooManyOutlinePointsText()
{
    return "边界线超过 " + std::to_string(kMaxOutlinePoints) + " 个点的上限";
}

std::string planCoordinateOutOfRangeText()
{
    return "坐标的绝对值超过 100000 km";
}

}  // namespace talvenor
