#pragma once

#include <string>

#include "calc/route_features.h"

namespace talvenor {

// Why a route feature cannot be taken as it is (UTF-8 Chinese), or empty:
// its stations and elevations must be finite, its 最低高程 no higher than its
// 最高高程, and its 终点桩号, when it has one, beyond its 桩号.
std::string routeFeatureProblem(const RouteFeature& feature);

}  // namespace talvenor
