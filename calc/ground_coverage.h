#pragma once

#include <string>

#include "calc/station_table.h"

namespace talvenor {

// The note when a ground line lies wholly outside the stretch from `from`
// to `to` (a profile or a table's range), so that its ground columns stay
// empty: names both stretches (UTF-8 Chinese). Empty when the ground line
// reaches into the stretch, or there is none.
std::string groundOutsideNote(const GroundLine& ground, double from, double to);

}  // namespace talvenor
