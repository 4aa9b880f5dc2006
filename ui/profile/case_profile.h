#pragma once

#include <optional>
#include <vector>

#include "calc/vertical_alignment.h"
#include "files/case_file.h"

namespace talvenor {

// The profile of the calculator's case: its grade change point with the
// radius typed (km there, m here) between a start point T + 100 m before it
// and an end point T + 100 m after it, both on their grade lines. Nothing
// when the chainage, elevation, grades and radius are not all filled in, or
// when they give no finite figures.
std::optional<std::vector<AlignmentPoint>> profileOfCase(const CaseTexts& texts);

}  // namespace talvenor
