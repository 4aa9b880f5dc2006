#include "calc/angle_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <cstdint>
#include <numbers>

#include "calc/result_format.h"

namespace talvenor {
namespace {

constexpr double kSecondsPerRadian = 180.0 * 3600.0 / std::numbers::pi;

char* append(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

char* twoDigits(char* out, std::int64_t value)
{
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
    return out;
}

// Written in one buffer: a coordinate table has one on every row.
std::string dms(std::int64_t seconds)
{
    char buffer[48];
    char* out = std::to_chars(buffer, buffer + 24, seconds / 3600).ptr;
    out = twoDigits(append(out, "°"), seconds / 60 % 60);
    out = twoDigits(append(out, "′"), seconds % 60);
    out = append(out, "″");
    return std::string(buffer, out);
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
