#pragma once

#include <vector>

#include "calc/route_features.h"
#include "ui/profile/profile_mapping.h"

class QPainter;

namespace talvenor {

struct ProfileStyle;

// The route features on the profile drawing: a station line at each (both
// ends of a span, with a bracket over it), a symbol per type in a band along
// the drawing's top with the type and name beside it, and the limits as
// bars at their levels: a 最低高程 with ticks under it (the design line
// keeps above), a 最高高程 with ticks over it. Features whose limit the
// design line breaks (`broken`, by index; shorter means none) are drawn in
// red. Only what lies in the mapping's area is drawn.
void paintRouteFeatures(QPainter& painter, const ProfileMapping& mapping, const RouteFeatures& features,
                        const std::vector<bool>& broken, const ProfileStyle& style);

}  // namespace talvenor
