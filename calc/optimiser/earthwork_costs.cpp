#include "calc/optimiser/earthwork_costs.h"

#include <cmath>

#include "calc/station_text.h"

namespace talvenor {

std::optional<std::string> earthworkCostsProblem(const EarthworkCosts& costs)
{
    struct Item {
        const char* name;
        double value, low, high;
        const char* unit;
    };
    const Item items[] = {
        {"挖方单价", costs.cut, 0, 1e6, "元/m³"},       {"填方单价", costs.fill, 0, 1e6, "元/m³"},
        {"超运距运费", costs.haul, 0, 1e6, "元/(m³·km)"}, {"免费运距", costs.freeHaul, 0, 100000, "m"},
        {"借方单价", costs.borrow, 0, 1e6, "元/m³"},    {"弃方单价", costs.waste, 0, 1e6, "元/m³"},
        {"土方换算系数", costs.cutPerFill, 0.5, 2, ""},
    };
    for (const Item& item : items) {
        if (!std::isfinite(item.value) || item.value < item.low || item.value > item.high)
            return std::string(item.name) + " " + (std::isfinite(item.value) ? formatFixed3(item.value) : "非数值")
                + " 不在允许范围 " + formatFixed3(item.low) + "～" + formatFixed3(item.high) + " " + item.unit + " 内。";
    }
    return std::nullopt;
}

}  // namespace talvenor
