#pragma once

#include <cmath>
#include <numbers>
#include <random>

#include "calc/plan/plan_layout.h"

namespace talvenor {

// A winding road of about 100 km: 200 intersection points 500 m apart
// turning 9° to 14° left and right in turn, on radii of 900 to 1500 m with
// spirals of 60 to 100 m (unequal at every third), in projected coordinates.
inline PlanLayout windingRoad()
{
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> turn(9, 14);
    std::uniform_real_distribution<double> radius(900, 1500);
    std::uniform_real_distribution<double> spiral(60, 100);
    PlanLayout plan;
    double x = 3456000, y = 38512000, azimuth = 0.7;
    plan.points.push_back({{}, x, y, 0, 0, 0});
    for (int k = 1; k <= 201; ++k) {
        x += 500 * std::cos(azimuth);
        y += 500 * std::sin(azimuth);
        if (k == 201) {
            plan.points.push_back({{}, x, y, 0, 0, 0});
            break;
        }
        const double ls = std::round(spiral(random));
        plan.points.push_back({{}, x, y, std::round(radius(random)), ls, k % 3 == 0 ? ls - 20 : ls});
        azimuth += (k % 2 ? 1 : -1) * turn(random) * std::numbers::pi / 180;
    }
    return plan;
}

}  // namespace talvenor
