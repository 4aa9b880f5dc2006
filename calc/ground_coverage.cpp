#include "calc/ground_coverage.h"

#include "calc/station_text.h"

namespace talvenor {

std::string groundOutsideNote(const GroundLine& ground, double from, double to)
{
    if (ground.empty())
        return {};
    const double first = ground.points().front().chainage;
    const double last = ground.points().back().chainage;
    if (last >= from && first <= to)
        return {};
    return "地面线（" + formatStation(first) + " 至 " + formatStation(last) + "）全在纵断面（" + formatStation(from)
           + " 至 " + formatStation(to) + "）之外，地面高程一栏为空。";
}

}  // namespace talvenor
