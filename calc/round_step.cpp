#include "calc/round_step.h"

#include <cmath>
#include <initializer_list>

namespace talvenor {

double roundStep(double minimum)
{
    if (!(minimum > 0) || !std::isfinite(minimum))
        return 0;
    double decade = std::pow(10.0, std::floor(std::log10(minimum)));
    // log10 of a value just below a power of ten can round up to it.
    if (decade > minimum)
        decade /= 10;
    for (double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        // A relative tolerance so that 0.3 / 3 * 3 style values reach their step.
        if (mantissa * decade >= minimum * (1 - 1e-12))
            return mantissa * decade;
    }
    return 10 * decade;
}

}  // namespace talvenor
