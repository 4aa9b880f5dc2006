#pragma once

namespace talvenor {

class GroundLine;
class VerticalAlignment;

// The lowest and highest elevation of the design line (and of the ground
// line, where given) between two chainages.
struct ElevationRange {
    double low = 0;
    double high = 0;
};
ElevationRange elevationRange(const VerticalAlignment& alignment, const GroundLine* ground, double from,
                              double to);

}  // namespace talvenor
