#include "calc/optimiser/pvi_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvenor::optimiser {

std::vector<double> placeGradeChanges(const PlacementInput& in, const std::function<bool()>& cancelled)
{
    // Candidates: the ends and the round stations between them.
    std::vector<double> grid{in.from};
    for (double k = std::floor(in.from / in.step) + 1; k * in.step < in.to; ++k) {
        const double x = k * in.step;
        const bool blocked = std::any_of(in.forbidden.begin(), in.forbidden.end(),
                                         [&](const auto& f) { return x >= f.first && x <= f.second; });
        if (!blocked && x > in.from)
            grid.push_back(x);
    }
    grid.push_back(in.to);
    const std::size_t n = in.chainage.size();
    // Prefix sums of the weighted fit, on chainages measured from the start.
    std::vector<double> sw(n + 1), sx(n + 1), sxx(n + 1), sy(n + 1), sxy(n + 1), syy(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = in.weight[i], x = in.chainage[i] - in.from, y = in.target[i];
        sw[i + 1] = sw[i] + w;
        sx[i + 1] = sx[i] + w * x;
        sxx[i + 1] = sxx[i] + w * x * x;
        sy[i + 1] = sy[i] + w * y;
        sxy[i + 1] = sxy[i] + w * x * y;
        syy[i + 1] = syy[i] + w * y * y;
    }
    // Stations [first[c], last[c]) lie at or after candidate c; a grade from
    // candidate a to b fits the stations from first[a] to the last one at or
    // before b.
    std::vector<std::size_t> first(grid.size()), upTo(grid.size());
    for (std::size_t c = 0; c < grid.size(); ++c) {
        first[c] = std::size_t(std::lower_bound(in.chainage.begin(), in.chainage.end(), grid[c]) - in.chainage.begin());
        upTo[c] = std::size_t(std::upper_bound(in.chainage.begin(), in.chainage.end(), grid[c]) - in.chainage.begin());
    }
    auto misfit = [&](std::size_t a, std::size_t b) {
        const std::size_t i = first[a], j = upTo[b];
        if (j <= i)
            return 0.0;
        const double W = sw[j] - sw[i];
        if (W <= 0)
            return 0.0;
        const double X = sx[j] - sx[i], Y = sy[j] - sy[i];
        const double vx = (sxx[j] - sxx[i]) - X * X / W;
        const double cxy = (sxy[j] - sxy[i]) - X * Y / W;
        const double vy = (syy[j] - syy[i]) - Y * Y / W;
        return std::max(0.0, vx > 1e-9 ? vy - cxy * cxy / vx : vy);
    };
    const std::size_t last = grid.size() - 1;
    std::vector<double> best(grid.size(), std::numeric_limits<double>::infinity());
    std::vector<std::size_t> previous(grid.size(), 0);
    best[0] = 0;
    for (std::size_t b = 1; b < grid.size(); ++b) {
        if ((b & 63) == 0 && cancelled && cancelled())
            return {};
        auto consider = [&](std::size_t a) {
            const double value = best[a] + misfit(a, b) + in.penalty;
            if (value < best[b]) {
                best[b] = value;
                previous[b] = a;
            }
        };
        for (std::size_t a = b; a-- > 0;) {
            const double length = grid[b] - grid[a];
            if (length > in.maxLength)
                break;
            const bool end = a == 0 || b == last;
            if (length >= (end ? in.minEndLength : in.minLength) && std::isfinite(best[a]) && !(a == 0 && b == last))
                consider(a);
        }
        if (b == last)
            consider(0);  // the straight line from start to end is always there
    }
    std::vector<double> points{grid[last]};
    for (std::size_t c = last; c != 0; c = previous[c])
        points.push_back(grid[previous[c]]);
    std::reverse(points.begin(), points.end());

    // The grade changes of the target at its stations, and where they centre.
    const std::vector<double>& x = in.chainage;
    const std::vector<double>& y = in.target;
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        const double a = (points[k - 1] + points[k]) / 2, b = (points[k] + points[k + 1]) / 2;
        double sum = 0, absolute = 0, moment = 0;
        for (std::size_t i = 1; i + 1 < x.size(); ++i) {
            if (x[i] < a || x[i] > b)
                continue;
            const double change = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
            sum += change;
            absolute += std::fabs(change);
            moment += change * x[i];
        }
        if (absolute <= 0 || std::fabs(sum) < 0.7 * absolute)
            continue;
        const double centre = std::round(moment / sum / in.step) * in.step;
        const bool firstEnd = k == 1, lastEnd = k + 2 == points.size();
        const double before = centre - points[k - 1], after = points[k + 1] - centre;
        const bool blocked = std::any_of(in.forbidden.begin(), in.forbidden.end(),
                                         [&](const auto& f) { return centre >= f.first && centre <= f.second; });
        if (!blocked && before >= (firstEnd ? in.minEndLength : in.minLength)
            && after >= (lastEnd ? in.minEndLength : in.minLength) && std::fabs(centre - points[k]) <= (b - a) / 2)
            points[k] = centre;
    }
    return points;
}

}  // namespace talvenor::optimiser
