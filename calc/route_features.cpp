#include "calc/route_features.h"

#include <array>
#include <utility>

namespace talvenor {
namespace {

constexpr std::array<std::pair<RouteFeatureType, std::string_view>, 7> kTypeTexts = {{
    {RouteFeatureType::Control, "控制点"},
    {RouteFeatureType::Bridge, "桥梁"},
    {RouteFeatureType::Culvert, "涵洞"},
    {RouteFeatureType::Underpass, "通道"},
    {RouteFeatureType::Crossing, "交叉道路"},
    {RouteFeatureType::Benchmark, "水准点"},
    {RouteFeatureType::Other, "其他"},
}};

}  // namespace

std::string_view routeFeatureTypeText(RouteFeatureType type)
{
    for (const auto& [t, text] : kTypeTexts)
        if (t == type)
            return text;
    return "其他";
}

std::optional<RouteFeatureType> routeFeatureTypeOf(std::string_view text)
{
    for (const auto& [t, name] : kTypeTexts)
        if (name == text)
            return t;
    return std::nullopt;
}

}  // namespace talvenor
