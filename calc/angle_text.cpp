#include "calc/angle_text.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "calc/result_format.h"

namespace talvenor {
namespace {

constexpr double kSecondsPerRadian = 180.0 * 3600.0 / std::numbers::pi;

std::string twoDigits(std::int64_t value)
{
    return std::string{char('0' + value / 10), char('0' + value % 10)};
}

std::string dms(std::int64_t seconds)
{
    return std::to_string(seconds / 3600) + "°" + twoDigits(seconds / 60 % 60) + "′" + twoDigits(seconds % 60) + "″";
}

}  // namespace

std::string formatAngle(double radians)
{
    // Beyond ten million degrees an angle is no angle of a route.
    const double seconds = std::round(std::fabs(radians) * kSecondsPerRadian);
    if (!std::isfinite(seconds) || seconds > 3.6e10)
        return kOverflowText;
    return dms(static_cast<std::int64_t>(seconds));
}

std::string formatAzimuth(double radians)
{
    if (!std::isfinite(radians))
        return kOverflowText;
    constexpr std::int64_t kFullCircle = 360 * 3600;
    double turned = std::fmod(radians, 2 * std::numbers::pi);
    if (turned < 0)
        turned += 2 * std::numbers::pi;
    const auto seconds = static_cast<std::int64_t>(std::round(turned * kSecondsPerRadian));
    return dms(seconds % kFullCircle);
}

}  // namespace talvenor
