#pragma once

#include <vector>

#include "calc/route_features.h"
#include "ui/profile/profile_mapping.h"

class QPainter;

namespace talvenor {

struct ProfileStyle;
class LabelSpace;

// The route features on the profile drawing: a station line at each (both
// ends of a span, with a bracket over it), a symbol per type in a band along
// the drawing's top with the type and name beside it, and the limits as
// bars at their levels: a 最低高程 with ticks under it (the design line
// keeps above), a 最高高程 with ticks over it. Features whose limit the
// design line breaks (`broken`, by index; shorter means none) are drawn in
// red. Only what lies in the mapping's area is drawn. Every symbol is entered
// in `space`; a label goes right of its symbol, else left of it, where it
// covers no symbol or label there already, else it is left out (a broken
// feature's label is placed first).
void paintRouteFeatures(QPainter& painter, const ProfileMapping& mapping, const RouteFeatures& features,
                        const std::vector<bool>& broken, const ProfileStyle& style, LabelSpace& space);

}  // namespace talvenor
