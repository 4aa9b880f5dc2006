#include "calc/plan/clothoid.h"

#include <cmath>

namespace talvenor {

ClothoidPoint clothoidPoint(double l, double aSquared)
{
    if (!(l > 0) || !(aSquared > 0))
        return {};
    const double theta = l * l / (2 * aSquared);
    // Term k is θᵏ / (k! (2k+1)): the even ones make x, the odd ones y,
    // each with alternating signs.
    double x = 0;
    double y = 0;
    double power = 1;  // θᵏ / k!
    for (int k = 0; k < 400; ++k) {
        const double term = power / (2 * k + 1);
        switch (k % 4) {
        case 0: x += term; break;
        case 1: y += term; break;
        case 2: x -= term; break;
        default: y -= term; break;
        }
        // The next two terms (one of each series) bound what is left out,
        // once the terms of each series shrink from there on: the ratio of
        // term m+2 to term m falls as m grows.
        const double m = k + 1;
        const double next = power * theta / m;
        const double afterNext = next * theta / (m + 1);
        const bool shrinking = theta * theta * (2 * m + 1) < (m + 1) * (m + 2) * (2 * m + 5);
        if (shrinking && next / (2 * m + 1) < kClothoidRelativeError
            && afterNext / (2 * m + 3) < kClothoidRelativeError)
            break;
        power = next;
    }
    return {l * x, l * y};
}

SpiralConstants spiralConstants(double radius, double length)
{
    SpiralConstants s;
    if (!(length > 0) || !(radius > 0))
        return s;
    s.length = length;
    s.A = std::sqrt(radius * length);
    s.beta = length / (2 * radius);
    const ClothoidPoint end = clothoidPoint(length, radius * length);
    s.x = end.x;
    s.y = end.y;
    const double halfSine = std::sin(s.beta / 2);
    s.p = end.y - radius * 2 * halfSine * halfSine;  // 1 − cos β = 2 sin²(β/2), without cancellation
    s.q = end.x - radius * std::sin(s.beta);
    return s;
}

}  // namespace talvenor
