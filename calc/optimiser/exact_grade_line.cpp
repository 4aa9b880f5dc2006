#include "calc/optimiser/exact_grade_line.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "calc/exact_arithmetic.h"
#include "calc/point_names.h"
#include "calc/station_text.h"

namespace talvenor::optimiser {
namespace {

using exact::decimalValue;

// The nearest whole number to a rational, half away from zero.
mpz_class nearest(const mpq_class& x)
{
    mpz_class twice = (2 * x.get_num() + (sgn(x) >= 0 ? x.get_den() : -x.get_den()));
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), twice.get_mpz_t(), mpz_class(2 * x.get_den()).get_mpz_t());
    return q;
}

bool isDecimal(mpz_class den)
{
    for (const unsigned long p : {2ul, 5ul})
        while (mpz_divisible_ui_p(den.get_mpz_t(), p))
            den /= p;
    return den == 1;
}

// A value as the double of its decimal; a value that is no short decimal is
// first rounded to the micrometre.
double toDouble(const mpq_class& x, bool* rounded = nullptr)
{
    const bool exactDecimal = isDecimal(x.get_den());
    const std::string text = exact::decimalText(x, exactDecimal ? 12 : 6);
    if (rounded)
        *rounded = !exactDecimal;
    return std::strtod(text.c_str(), nullptr);
}

struct Pin {
    mpq_class x, level;
    std::size_t segment = 0;
    std::string name;
};

}  // namespace

std::variant<RoundedGradeLine, RoundingFailure> roundGradeLine(const Problem& problem, const CurveLayout& layout,
                                                               const std::vector<double>& z)
{
    const GradeRules& rules = problem.rules;
    const std::size_t points = layout.chainage.size();
    const std::size_t segments = points - 1;
    std::vector<mpq_class> s(points);
    for (std::size_t k = 0; k < points; ++k)
        s[k] = decimalValue(layout.chainage[k]);
    const mpq_class step = decimalValue(rules.gradeStep * 100) / 100;
    std::vector<Pin> pins;
    for (const LevelLimit& l : problem.limits) {
        if (!l.pinned)
            continue;
        Pin p{decimalValue(l.chainage), decimalValue(l.lower), 0, l.name};
        while (p.segment + 1 < segments && p.x > s[p.segment + 1])
            ++p.segment;
        pins.push_back(p);
    }
    std::vector<mpq_class> grade(segments);
    std::vector<bool> round(segments, true);
    std::vector<std::string> notes;
    // The grade from an anchor (x, level) over `lever` metres that follows z.
    auto follow = [&](const mpq_class& from, const mpq_class& lever, std::size_t target) {
        const mpq_class want = (decimalValue(z[target]) - from) / lever;
        return mpq_class(nearest(want / step) * step);
    };
    mpq_class anchorX, anchorZ;
    std::size_t current = 0;  // the first segment whose grade is still free
    if (pins.empty()) {
        anchorX = s[0];
        anchorZ = mpq_class(nearest(decimalValue(z[0]) * 1000), 1000);
    } else {
        anchorX = pins[0].x;
        anchorZ = pins[0].level;
        current = pins[0].segment;
    }
    for (std::size_t p = pins.empty() ? 0 : 1; p < pins.size(); ++p) {
        const Pin& pin = pins[p];
        if (pin.segment < current) {
            // Two pins on a grade already set: it must pass both.
            const mpq_class at = anchorZ + grade[current - 1] * (pin.x - anchorX);
            if (at != pin.level)
                return RoundingFailure{pin.segment, pin.name + "与前一固定高程在同一坡段上，坡度无法同时通过两点。"};
            continue;
        }
        // Follow z over the free segments before the pin's, then close on it.
        struct Lever {
            std::size_t segment;
            mpq_class length;
        };
        std::vector<Lever> levers;
        mpq_class x = anchorX, level = anchorZ;
        for (std::size_t k = current; k < pin.segment; ++k) {
            const mpq_class lever = s[k + 1] - x;
            grade[k] = follow(level, lever, k + 1);
            levers.push_back({k, lever});
            level += grade[k] * lever;
            x = s[k + 1];
        }
        const mpq_class lever = pin.x - x;
        if (lever == 0) {
            // The pin stands where its grade starts: the grade is free still.
            if (level != pin.level)
                return RoundingFailure{pin.segment, pin.name + "处的固定高程无法闭合。"};
        } else {
            const mpq_class exactGrade = (pin.level - level) / lever;
            grade[pin.segment] = mpq_class(nearest(exactGrade / step) * step);
            levers.push_back({pin.segment, lever});
            mpq_class residual = (pin.level - level - grade[pin.segment] * lever) / step;
            // Whole steps on one or two grades that close the residual.
            bool closed = residual == 0;
            for (int reach = 1; !closed && reach <= 3; ++reach) {
                for (std::size_t a = 0; !closed && a < levers.size(); ++a) {
                    for (int da = -reach; !closed && da <= reach; ++da) {
                        const mpq_class rest = residual - da * levers[a].length;
                        if (rest == 0 && da != 0) {
                            grade[levers[a].segment] += da * step;
                            closed = true;
                            break;
                        }
                        for (std::size_t b = a + 1; b < levers.size(); ++b) {
                            const mpq_class db = rest / levers[b].length;
                            if (db.get_den() == 1 && abs(db) <= reach && da != 0) {
                                grade[levers[a].segment] += da * step;
                                grade[levers[b].segment] += db * step;
                                closed = true;
                                break;
                            }
                        }
                    }
                }
            }
            if (!closed) {
                // The last grade takes what closes, exactly.
                level = anchorZ;
                x = anchorX;
                for (std::size_t k = current; k < pin.segment; ++k) {
                    level += grade[k] * (s[k + 1] - x);
                    x = s[k + 1];
                }
                grade[pin.segment] = (pin.level - level) / lever;
                round[pin.segment] = false;
                notes.push_back("第" + std::to_string(pin.segment + 1) + "段纵坡（" + formatStation(layout.chainage[pin.segment])
                                + " 至 " + formatStation(layout.chainage[pin.segment + 1]) + "）须通过" + pin.name
                                + "的固定高程，取 " + formatFixed3(grade[pin.segment].get_d() * 100)
                                + "%，不是坡度步长的整数倍。");
            }
        }
        if (lever == 0) {
            // The pin's own grade is still free, from the pin on.
            anchorX = pin.x;
            anchorZ = pin.level;
            current = pin.segment;
        } else {
            // The next grades start where the pin's grade ends.
            anchorX = s[pin.segment + 1];
            anchorZ = pin.level + grade[pin.segment] * (anchorX - pin.x);
            current = pin.segment + 1;
        }
    }
    // The grades after the last pin (or all of them without pins) follow z.
    {
        mpq_class x = anchorX, level = anchorZ;
        for (std::size_t k = current; k < segments; ++k) {
            const mpq_class lever = s[k + 1] - x;
            if (lever == 0) {
                // Anchored at the grade's far end (the end's level alone is
                // fixed): the grade follows z back to its start.
                const mpq_class length = s[k + 1] - s[k];
                grade[k] = mpq_class(nearest((level - decimalValue(z[k])) / length / step) * step);
                continue;
            }
            grade[k] = follow(level, lever, k + 1);
            level += grade[k] * lever;
            x = s[k + 1];
        }
    }
    // Elevations from the first anchor both ways.
    std::vector<mpq_class> Z(points);
    const std::size_t first = pins.empty() ? 0 : pins[0].segment;
    if (pins.empty()) {
        Z[0] = anchorZ;
    } else {
        Z[first] = pins[0].level - grade[first] * (pins[0].x - s[first]);
    }
    // Grades before the first pin follow z going back.
    for (std::size_t k = first; k-- > 0;) {
        const mpq_class length = s[k + 1] - s[k];
        grade[k] = mpq_class(nearest((Z[k + 1] - decimalValue(z[k])) / length / step) * step);
        Z[k] = Z[k + 1] - grade[k] * length;
    }
    for (std::size_t k = first; k < segments; ++k)
        Z[k + 1] = Z[k] + grade[k] * (s[k + 1] - s[k]);

    // Radii: equal grades leave the point out.
    RoundedGradeLine out;
    out.notes = std::move(notes);
    std::vector<std::size_t> kept{0};
    for (std::size_t k = 1; k < segments; ++k)
        if (grade[k] != grade[k - 1])
            kept.push_back(k);
    kept.push_back(segments);
    std::vector<double> tangent(kept.size(), 0);
    std::vector<double> radius(kept.size(), 0);
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
        const std::size_t k = kept[i];
        const mpq_class change = grade[k] - grade[k - 1];
        const double dg = std::fabs(change.get_d());
        const double least = std::max(change < 0 ? rules.crestRadius : rules.sagRadius, rules.curveLength / dg);
        const double low = std::ceil(least / rules.radiusStep - 1e-9) * rules.radiusStep;
        // Room: to the previous curve's end, and to where the next curve was planned to start.
        const double before = layout.chainage[k] - layout.chainage[kept[i - 1]] - tangent[i - 1];
        const double nextPlanned = i + 2 < kept.size() ? layout.tangent[kept[i + 1]] : 0;
        double room = std::min(before, layout.chainage[kept[i + 1]] - layout.chainage[k] - nextPlanned);
        for (const Pin& pin : pins)
            room = std::min(room, std::fabs(pin.x.get_d() - layout.chainage[k]) - 1e-6);
        const double high = std::floor(2 * room / dg / rules.radiusStep + 1e-9) * rules.radiusStep;
        const double wanted = std::round(2 * layout.tangent[k] / dg / rules.radiusStep) * rules.radiusStep;
        if (low > high)
            return RoundingFailure{k, pointName(i, layout.chainage[k]) + "：竖曲线半径至少 " + formatFixed3(low)
                                          + " m，但与相邻竖曲线之间的距离只容许 " + formatFixed3(high) + " m。"};
        radius[i] = std::clamp(wanted, low, high);
        tangent[i] = radius[i] * dg / 2;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::size_t k = kept[i];
        out.points.push_back({layout.chainage[k], toDouble(Z[k]), radius[i], {}});
        out.layout.chainage.push_back(layout.chainage[k]);
        out.layout.tangent.push_back(tangent[i]);
    }
    return out;
}

}  // namespace talvenor::optimiser
