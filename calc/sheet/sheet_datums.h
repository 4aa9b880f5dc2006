#pragma once

#include <vector>

#include "calc/elevation_range.h"

namespace talvenor {

struct DatumSegment;
struct ChainageRange;

// A break (断高) is drawn as a hand-drawn sheet has it: the ruler moves by a
// round amount chosen so that the lines run on as far as they can (a rising
// line starts again low in the drawing, a falling one high), breaks keep a
// readable distance from each other and from the sheet's start, and the new
// ruler with its figures keeps clear of the texts standing in the drawing.
inline constexpr double kMinBreakSpacing = 60;  // mm of paper
// Right of a break its ruler's bar and figures take this much paper.
inline constexpr double kBreakRulerRoom = 12;  // mm

// A text standing up through the drawing at a chainage (a grade change
// point's station and elevation, a feature's label, a high or low point's
// name), this many mm either side of it.
struct LabelColumn {
    double chainage = 0;
    double halfWidth = 0;  // mm
};

// The rules of one set's datums, in metres.
struct DatumRules {
    double zoneBottom = 0;  // the lines' lowest place above the datum
    double zoneHeight = 0;  // the height the lines may take
    double rulerStep = 1;   // a datum on its own is a multiple of this
    double datumUnit = 1;   // a break moves the datum by a multiple of this
    double breakStep = 1;   // breaks fall on multiples of this
    double minSpacing = 0;  // between breaks, and from the sheet's start
    double rulerRoom = 0;   // a break's ruler right of it
    double xPerMetre = 1;   // mm of paper per metre along the road
};

struct SheetDatums {
    std::vector<DatumSegment> segments;  // from `from` to `to` in order
    // Where the lines leave the zone even so: too steep for the exaggeration.
    std::vector<ChainageRange> unfitted;
};

// The datum segments of the sheet from `from` to `to`.
SheetDatums planDatums(const ElevationRanges& elevations, const DatumRules& rules, double from, double to,
                       const std::vector<LabelColumn>& columns);

}  // namespace talvenor
