#pragma once

#include <random>
#include <vector>

#include "calc/vertical_alignment.h"

// The alignment of points the test knows to be valid; the test run stops,
// naming the problems, when they are not.
talvenor::VerticalAlignment buildValid(std::vector<talvenor::AlignmentPoint> points);

// A random alignment whose curves leave room between them, with now and then
// a plain grade break, equal grades, or two curves touching.
std::vector<talvenor::AlignmentPoint> randomAlignmentPoints(std::mt19937_64& random);
