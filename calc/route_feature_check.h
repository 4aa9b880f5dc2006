#pragma once

#include <vector>

#include "calc/design_check.h"
#include "calc/route_features.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// Every route feature whose 最低高程 or 最高高程 the design line breaks, as a
// BreaksLimit finding naming the feature, the station, the design elevation,
// the limit and the shortfall: at the feature's station, or over a span (a
// bridge from its station to its end station) at the worst station of it.
// Only the part of a feature within the profile is checked; a design line a
// micrometre or less past a limit meets it. A feature with a limit that lies
// wholly or partly outside the profile (before its start, after its end)
// gets a NotChecked finding naming the stretch not checked. The findings
// name no point: they are at their feature's station. In the order of the
// features' stations. Stations are labelled by `stationing`.
std::vector<DesignFinding> checkRouteFeatures(const VerticalAlignment& alignment, const RouteFeatures& features,
                                              const Stationing& stationing = Stationing{});

}  // namespace talvenor
