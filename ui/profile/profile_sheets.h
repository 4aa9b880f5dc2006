#pragma once

#include <vector>

#include "calc/elevation_range.h"

namespace talvenor {

// One sheet of a profile drawn to scale: the chainages it covers and the
// elevation at the bottom of its drawing area.
struct ProfileSheet {
    double chainageFrom = 0;
    double chainageTo = 0;
    double elevationAtBottom = 0;
};

// Cuts a profile into sheets whose drawing area is `widthMm` by `heightMm` of
// paper at 1:horizontalScale and 1:verticalScale. A sheet covers the round
// length (a multiple of a 1-2-5 step) that the width holds, less where the profile climbs or falls more
// than the height holds (down to a sixteenth of a full sheet, below which
// the drawing is clipped instead); the sheets follow each other without gap
// from the start to the end, and each is centred on its elevations.
std::vector<ProfileSheet> profileSheets(const VerticalAlignment& alignment, const GroundLine* ground,
                                        double widthMm, double heightMm, double horizontalScale,
                                        double verticalScale);

}  // namespace talvenor
