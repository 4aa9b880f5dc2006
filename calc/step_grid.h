#pragma once

#include <cmath>

namespace talvenor {

// Multiples of a step, formed so that decimal steps give decimal results: a
// step of 0.0005 is 5 / 10000, and n such steps are (n * 5) / 10000, one
// rounding from the decimal value rather than the rounding of n * 0.0005.
class StepGrid {
public:
    explicit StepGrid(double step) : scale_(1), units_(step)
    {
        for (double scale = 1; scale <= 1e9; scale *= 10) {
            const double units = step * scale;
            if (std::fabs(units - std::round(units)) <= 1e-9 * units) {
                scale_ = scale;
                units_ = std::round(units);
                break;
            }
        }
    }
    // The index of the nearest multiple, and the value of a multiple.
    double nearest(double value) const { return std::round(value * scale_ / units_); }
    double value(double index) const { return index * units_ / scale_; }
    double snap(double value) const { return this->value(nearest(value)); }
    // The index of the first multiple above `value` (strictly), and of the last below it.
    double firstAbove(double value) const
    {
        const double index = std::floor(value * scale_ / units_);
        return this->value(index) > value ? index : index + 1;
    }
    double lastBelow(double value) const
    {
        const double index = std::ceil(value * scale_ / units_);
        return this->value(index) < value ? index : index - 1;
    }
    // The index `steps` multiples away in the direction of `steps`; from a
    // value off the grid the first of them is the next multiple that way.
    double stepped(double value, int steps) const
    {
        const double q = value * scale_ / units_;
        const double near = std::round(q);
        double base = near;
        if (std::fabs(q - near) > 1e-9)
            base = steps > 0 ? std::floor(q) : std::ceil(q);
        return base + steps;
    }

private:
    double scale_;
    double units_;
};

}  // namespace talvenor
