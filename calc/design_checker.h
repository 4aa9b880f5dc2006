#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/design_check.h"
#include "calc/profile_numbers.h"

// The design check's working parts, shared by its two source files: the
// checks of points and single grades (design_check.cpp) and those of grades
// in sequence and against the ground (design_check_grades.cpp).
namespace talvenor::design {

using exact::Bounded;

// Consecutive grades equal to within gradesEqual are one grade, from point
// `first` to point `last`.
struct GradeRun {
    std::size_t first = 0;
    std::size_t last = 0;
};

// Where a grade's maximum length comes from in the table: the listed grade
// at or below it and the one above it (none above for the steepest).
struct LengthBracket {
    int below = -1;  // none: gentler than every listed grade, no limit
    int above = -1;
    bool exact = false;  // the grade is the listed one
};

class Checker {
public:
    Checker(const VerticalAlignment& alignment, const DesignSpeedLimits& limits, const GroundLine* ground,
            const Stationing& stationing);
    std::vector<DesignFinding> run();

    // A formula `f` (a lambda template over ProfileNumbers<Num>) in the fast
    // arithmetic, and exactly where that cannot decide.
    template <class F>
    auto exactly(F&& f) const
    {
        return exact::decide([&]<class Num>() { return f(numbers<Num>()); });
    }
    template <class Num>
    const exact::ProfileNumbers<Num>& numbers() const
    {
        if constexpr (std::is_same_v<Num, Bounded>)
            return fast_;
        else
            return exact_;
    }

    std::string pointName(std::size_t k) const;
    std::string gradeName(const GradeRun& run) const;
    std::string stretchName(std::size_t first, std::size_t last) const;

    // Figures as the message shows them, and the finding's value that goes with them.
    void add(FindingSubject subject, FindingSeverity severity, std::size_t point, Fixed3 value, double required,
             std::string message);

    // The checks of design_check_grades.cpp.
    void checkMaxGradeLength(const GradeRun& run);
    void checkSteepGrades();
    void checkDrainage(const GradeRun& run);
    void checkAverageGrades();
    void checkClimb(std::size_t first, std::size_t last, int way);

    const VerticalAlignment& a_;
    const Stationing& stationing_;
    const DesignSpeedLimits& limits_;
    const GroundLine* ground_;
    std::vector<GradeRun> runs_;

private:
    void checkCurve(std::size_t k);
    void checkGrade(const GradeRun& run);
    void checkMinimum(FindingSubject subject, std::size_t point, const std::string& what, const char* name,
                      Fixed3 value, int belowGeneral, int belowLimit, double general, double limit,
                      const char* limitName);

    exact::ProfileNumbers<Bounded> fast_;
    exact::ProfileNumbers<mpq_class> exact_;
    std::vector<DesignFinding> findings_;
};

// A value of the standard as the standard writes it (700, 5.5, 0.3).
std::string number(double value);

// The grade of a run (fraction) and its length.
template <class Num>
Num runGrade(const exact::ProfileNumbers<Num>& n, const GradeRun& run)
{
    return Num((n.elevation(run.last) - n.elevation(run.first)) / (n.chainage(run.last) - n.chainage(run.first)));
}
template <class Num>
Num runLength(const exact::ProfileNumbers<Num>& n, const GradeRun& run)
{
    return Num(n.chainage(run.last) - n.chainage(run.first));
}

// Which listed grades a grade (percent, not negative) falls between.
template <class Num>
LengthBracket lengthBracket(const DesignSpeedLimits& limits, const Num& percent)
{
    LengthBracket bracket;
    for (int i = 0; i < int(limits.maxGradeLengths.size()) && limits.maxGradeLengths[i].maxLength > 0; ++i) {
        const int side = exact::sign(Num(percent - exact::typed<Num>(limits.maxGradeLengths[i].gradePercent)));
        if (side < 0) {
            bracket.above = i;
            break;
        }
        bracket.below = i;
        bracket.exact = side == 0;
    }
    if (bracket.below < 0 || bracket.exact)
        bracket.above = -1;
    return bracket;
}

// The maximum length for a grade in a bracket that has one.
template <class Num>
Num maxLength(const DesignSpeedLimits& limits, const LengthBracket& bracket, const Num& percent)
{
    const GradeLengthLimit& low = limits.maxGradeLengths[std::size_t(bracket.below)];
    if (bracket.above < 0)
        return exact::typed<Num>(low.maxLength);
    const GradeLengthLimit& high = limits.maxGradeLengths[std::size_t(bracket.above)];
    const Num g0 = exact::typed<Num>(low.gradePercent);
    const Num l0 = exact::typed<Num>(low.maxLength);
    return Num(l0 + (percent - g0) * (exact::typed<Num>(high.maxLength) - l0)
                        / (exact::typed<Num>(high.gradePercent) - g0));
}

}  // namespace talvenor::design
