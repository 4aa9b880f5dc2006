#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "calc/station_table.h"

namespace talvenor {

class VerticalAlignment;

// The lowest and highest elevation of the design line (and of the ground
// line, where given) between two chainages.
struct ElevationRange {
    double low = 0;
    double high = 0;
};

// Answers elevationRange for any stretch by search: the design line's
// breaks, curve ends and high and low points (which bound it, the line being
// straight or a parabola between them) and the ground points are kept in
// order with the least and greatest elevation of each block of them, so that
// a stretch costs a search and a few blocks, not a walk over the whole job.
// The alignment and the ground line must outlive it.
class ElevationRanges {
public:
    ElevationRanges(const VerticalAlignment& alignment, const GroundLine* ground);

    ElevationRange range(double from, double to) const;

private:
    // Points in order of chainage with each block's extremes.
    class Extremes {
    public:
        Extremes() = default;
        explicit Extremes(std::span<const GroundPoint> points);
        // The extremes of the points strictly between two chainages, folded into `range`.
        void include(double from, double to, ElevationRange& range) const;

    private:
        std::span<const GroundPoint> points_;
        std::vector<double> blockLow_;
        std::vector<double> blockHigh_;
    };

    const VerticalAlignment& alignment_;
    const GroundLine* ground_ = nullptr;
    std::vector<GroundPoint> designBreaks_;  // chainage and elevation of each
    Extremes design_;
    Extremes groundExtremes_;
};

}  // namespace talvenor
