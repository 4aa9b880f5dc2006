#pragma once

#include <QtGlobal>

#include <variant>
#include <vector>

#include "calc/vertical_alignment.h"

// Alignments for the drawing and report tests.
namespace profile_samples {

inline talvenor::VerticalAlignment build(std::vector<talvenor::AlignmentPoint> points)
{
    auto built = talvenor::VerticalAlignment::build(std::move(points));
    if (!std::holds_alternative<talvenor::VerticalAlignment>(built))
        qFatal("a sample alignment was refused");
    return std::get<talvenor::VerticalAlignment>(std::move(built));
}

// `count` points 100 m apart from K1+000, grades of +2 % and -2 % by turns,
// every interior point with a 2000 m curve (T = 40 m): crests and sags.
inline talvenor::VerticalAlignment zigzag(int count, double from = 1000)
{
    std::vector<talvenor::AlignmentPoint> points;
    for (int k = 0; k < count; ++k) {
        const bool last = k == 0 || k == count - 1;
        points.push_back({from + 100.0 * k, 100.0 + (k % 2 == 0 ? 0 : 2), last ? 0 : 2000.0});
    }
    return build(std::move(points));
}

// One crest: +3 % up to K2+000 at 120 m, then -2 %, R = 10000 m (T = 250 m),
// from K1+500 to K2+600, with its high point inside the curve.
inline talvenor::VerticalAlignment crest()
{
    return build({{1500, 105, 0}, {2000, 120, 10000}, {2600, 108, 0}});
}

}  // namespace profile_samples
