#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// What the label by the pointer shows for a grade change point while it is
// dragged or selected.
struct PointReadout {
    double chainage = 0;                 // 桩号, m
    double elevation = 0;                // 高程 of the point, m
    std::optional<double> gradeIn;       // fraction; none at the start
    std::optional<double> gradeOut;      // fraction; none at the end
    std::optional<double> lengthBefore;  // grade length from the previous point; none at the start
    std::optional<double> lengthAfter;   // grade length to the next point; none at the end
    // Design elevation at the point's chainage (on its curve) less the ground
    // there: fill when positive, cut when negative; none without ground there.
    std::optional<double> fillOrCut;
    double radius = 0;  // R
    double T = 0;       // tangent length
    double E = 0;       // external distance, positive: the curve table's kind says which way

    // The same as the label shows them: the exact figures of the typed values.
    struct Figures {
        Fixed3 elevation;
        std::optional<Fixed3> gradeInPercent, gradeOutPercent, lengthBefore, lengthAfter;
        std::optional<Fixed3> fillHeight, cutDepth;
        Fixed3 radius, T, E;
    } figures;
};

PointReadout pointReadout(const VerticalAlignment& alignment, std::size_t k, const GroundLine* ground);

// The label's lines, its figures as the tables give them:
//   桩号 K0+400.000
//   高程 112.000
//   坡度 入 3.000%  出 -2.000%
//   坡长 前 400.000  后 400.000
//   填高 1.250            (挖深 for a cut; no line without ground)
//   R 3000.000  T 75.000  E 0.938
std::string pointReadoutText(const PointReadout& readout);

}  // namespace talvenor
