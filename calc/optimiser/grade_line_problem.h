#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/design_check.h"
#include "calc/optimiser/grade_line_optimiser.h"

// The automatic grade line's problem as its parts see it: the rules at the
// design speed in the figures they work with, and the levels the line must
// keep, from the request.
namespace talvenor::optimiser {

// The design check's rules at the speed, as the optimiser keeps them.
struct GradeRules {
    const DesignSpeedLimits* limits = nullptr;
    double maxGrade = 0;        // fraction
    double minGradeLength = 0;  // m
    double crestRadius = 0;     // least radius used, m
    double sagRadius = 0;
    double curveLength = 0;     // least curve length used, m
    double gradeStep = 0;       // fraction
    double radiusStep = 0;      // m
    double stationStep = 0;     // m
    // The steepest grade (fraction) that a grade `length` metres long may
    // have: the maximum grade, or less where the maximum grade length of
    // steeper grades is shorter than it.
    double allowedGrade(double length) const;
};

// A level the design line must keep at a chainage: at least `lower`, at most
// `upper` (either may be infinite), or exactly `lower` when pinned.
struct LevelLimit {
    double chainage = 0;
    double lower = 0, upper = 0;
    bool pinned = false;
    std::string name;  // the feature's name, or 起点/终点, as messages give it
};

struct Problem {
    double from = 0, to = 0;
    GradeRules rules;
    std::vector<LevelLimit> limits;  // by chainage; the pinned ones among them
};

// The problem of a request; nothing, with the reason in Chinese, for a request
// that cannot be one (speed not in the table, steps out of range, an empty or
// short stretch, a feature whose levels cross).
std::optional<Problem> makeProblem(const GradeLineRequest& request, std::string* problem);

// Two levels that no grade within the maximum can join (a lower level after
// an upper one, further above it than the maximum grade climbs in between),
// said in Chinese; nothing when every pair can be joined.
std::optional<std::string> levelConflict(const Problem& problem);

}  // namespace talvenor::optimiser
