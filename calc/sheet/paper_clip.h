#pragma once

#include <vector>

#include "calc/sheet/drawing_sink.h"
#include "calc/sheet/sheet_layout.h"

namespace talvenor {

// The parts of an open polyline inside a box (edges included), each a
// polyline of its own, in order; a part that only touches the box as a
// point is left out.
std::vector<std::vector<PaperPoint>> clipPolyline(const std::vector<PaperPoint>& points, const SheetBox& box);

}  // namespace talvenor
