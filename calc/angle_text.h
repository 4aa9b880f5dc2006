#pragma once

#include <string>

namespace talvenor {

// Angles as Chinese route tables write them: degrees, minutes and seconds to
// the whole second, minutes and seconds in two digits, with the degree,
// prime and double prime signs (U+00B0, U+2032, U+2033): 12°04′05″. The
// seconds are rounded half away from zero and the rounding carries into the
// minutes and degrees (12°34′59.5″ is 12°35′00″).

// The magnitude of an angle (radians), as a deflection 转角 is written beside
// 左 or 右; a value that is not finite shows 溢出.
std::string formatAngle(double radians);

// A whole-circle bearing 方位角 (radians clockwise from north), brought into
// [0°, 360°): a bearing that rounds to 360°00′00″ is 0°00′00″.
std::string formatAzimuth(double radians);

}  // namespace talvenor
