#include "calc/point_names.h"

#include <cmath>

#include "calc/station_text.h"

namespace talvenor {

std::string pointName(std::size_t k, double chainage)
{
    std::string name = "第" + std::to_string(k + 1) + "点";
    if (std::isfinite(chainage))
        name += "（" + formatStation(chainage) + "）";
    return name;
}

}  // namespace talvenor
