#include "calc/limits.h"

#include <cmath>

namespace talvenor {
namespace {

bool within(double value, double bound) { return std::fabs(value) <= bound; }

}  // namespace

bool chainageInRange(double metres) { return within(metres, kMaxChainageMetres); }
bool elevationInRange(double metres) { return within(metres, kMaxElevationMetres); }
bool radiusInRange(double metres) { return within(metres, kMaxRadiusMetres); }
bool coordinateInRange(double metres) { return within(metres, kMaxCoordinateMetres); }

std::string tooManyAlignmentPointsText()
{
    return "变坡点超过 " + std::to_string(kMaxAlignmentPoints) + " 个的上限";
}

std::string tooManyGroundPointsText()
{
    return "地面线超过 " + std::to_string(kMaxGroundPoints) + " 个点的上限";
}

std::string tooManyRouteFeaturesText()
{
    return "控制点与构造物超过 " + std::to_string(kMaxRouteFeatures) + " 处的上限";
}

std::string xmlTooDeepText()
{
    return "XML 元素嵌套超过 " + std::to_string(kMaxXmlDepth) + " 层的上限";
}

std::string tooManyStationRowsText()
{
    return "桩距过小：表格将超过 " + std::to_string(kMaxStationTableRows) + " 行的上限";
}

std::string chainageOutOfRangeText() { return "里程的绝对值超过 10000 km 的上限"; }
std::string elevationOutOfRangeText() { return "高程的绝对值超过 100 km 的上限"; }
std::string radiusOutOfRangeText() { return "竖曲线半径超过 10000 km 的上限"; }
std::string tooManyPlanPointsText() { return "交点超过 " + std::to_string(kMaxPlanPoints) + " 个的上限"; }
std::string coordinateOutOfRangeText() { return "坐标的绝对值超过 100000 km 的上限"; }
std::string planRadiusOutOfRangeText() { return "圆曲线半径超过 10000 km 的上限"; }
std::string spiralLengthOutOfRangeText() { return "缓和曲线长度超过 10000 km 的上限"; }

std::string pointMagnitudeProblem(double chainage, double elevation)
{
    if (!chainageInRange(chainage))
        return chainageOutOfRangeText();
    if (!elevationInRange(elevation))
        return elevationOutOfRangeText();
    return {};
}

std::string moreProblemsText(std::size_t notListed)
{
    return "还有 " + std::to_string(notListed) + " 项问题未列出";
}

}  // namespace talvenor
