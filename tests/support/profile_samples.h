#pragma once

#include <vector>

#include "calc/vertical_alignment.h"
#include "support/alignments.h"

// Alignments for the drawing and report tests.
namespace profile_samples {

// `count` points 100 m apart from K1+000, grades of +2 % and -2 % by turns,
// every interior point with a 2000 m curve (T = 40 m): crests and sags.
inline talvenor::VerticalAlignment zigzag(int count, double from = 1000)
{
    std::vector<talvenor::AlignmentPoint> points;
    for (int k = 0; k < count; ++k) {
        const bool last = k == 0 || k == count - 1;
        points.push_back({from + 100.0 * k, 100.0 + (k % 2 == 0 ? 0 : 2), last ? 0 : 2000.0});
    }
    return buildValid(std::move(points));
}

// One crest: +3 % up to K2+000 at 120 m, then -2 %, R = 10000 m (T = 250 m),
// from K1+500 to K2+600, with its high point inside the curve.
inline talvenor::VerticalAlignment crest()
{
    return buildValid({{1500, 105, 0}, {2000, 120, 10000}, {2600, 108, 0}});
}

}  // namespace profile_samples
