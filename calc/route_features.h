#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// What stands along the road and bears on its profile (沿线控制点与构造物): a
// control elevation, a structure, a crossing or a benchmark.
enum class RouteFeatureType {
    Control,    // 控制点
    Bridge,     // 桥梁
    Culvert,    // 涵洞
    Underpass,  // 通道
    Crossing,   // 交叉道路
    Benchmark,  // 水准点
    Other,      // 其他
};

// The type's name as the window, the files and the sheet write it.
std::string_view routeFeatureTypeText(RouteFeatureType type);
// The type of a name written that way; nothing for any other text.
std::optional<RouteFeatureType> routeFeatureTypeOf(std::string_view text);

struct RouteFeature {
    RouteFeatureType type = RouteFeatureType::Control;
    double station = 0;                  // 桩号, m (a bridge's start)
    std::optional<double> endStation;    // 终点桩号, m: a bridge's end; none for a feature at one station
    std::string name;                    // 名称, UTF-8
    std::optional<double> minElevation;  // 最低高程, m: the design line may not pass below it
    std::optional<double> maxElevation;  // 最高高程, m: the design line may not pass above it
    std::string note;                    // 说明, UTF-8, e.g. "1-4×2 m 盖板涵"
    // 固定: the automatic grade line passes exactly through the feature's level
    // at its station (its 最低高程, or its 最高高程 where it has only that),
    // as at a kept bridge deck or crossing. The design check does not look at it.
    bool fixed = false;
    friend bool operator==(const RouteFeature&, const RouteFeature&) = default;
};

using RouteFeatures = std::vector<RouteFeature>;

}  // namespace talvenor
