#include "calc/point_names.h"

#include <cmath>

#include "calc/limits.h"
#include "calc/station_text.h"

namespace talvenor {

std::string pointName(std::size_t k, double chainage, const Stationing& stationing)
{
    std::string name = "第" + std::to_string(k + 1) + "点";
    if (std::isfinite(chainage) && chainageInRange(chainage))
        name += "（" + stationing.text(chainage) + "）";
    return name;
}

}  // namespace talvenor
