#include "calc/route_feature_check.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calc/station_text.h"

namespace talvenor {
namespace {

// Design elevations come from divisions of typed values; this keeps their
// rounding from reading as a breach, far below any printed figure.
constexpr double kElevationTolerance = 1e-6;  // m

struct Station {
    double chainage = 0;
    double elevation = 0;
};

// The lowest and highest design elevations over [from, to]. The design line
// is straight between grade change points and curve ends and smooth across
// curve ends, so its extremes lie at the ends of the stretch, at the points
// (the corners of plain grade breaks) and at the curves' highest and lowest
// points.
std::pair<Station, Station> extremes(const VerticalAlignment& alignment, double from, double to)
{
    std::vector<double> candidates{from, to};
    // A curve lies between the points on either side of its own, so only the
    // points from the last before `from` to the first at or after `to` can
    // have a corner or a curve's extreme inside; one more on each side allows
    // for curves that touch within the overlap tolerance.
    const std::vector<AlignmentPoint>& points = alignment.points();
    const auto before = [](const AlignmentPoint& p, double c) { return p.chainage < c; };
    const auto firstAfter = std::size_t(std::lower_bound(points.begin(), points.end(), from, before) - points.begin());
    const auto firstBeyond = std::size_t(std::lower_bound(points.begin(), points.end(), to, before) - points.begin());
    const std::size_t first = firstAfter >= 2 ? firstAfter - 2 : 0;
    const std::size_t last = std::min(firstBeyond + 1, points.size() - 1);
    for (std::size_t k = first; k <= last; ++k) {
        const double at = points[k].chainage;
        if (at > from && at < to)
            candidates.push_back(at);
        if (const auto& extremum = alignment.curves()[k].extremum; extremum && extremum->chainage > from
                                                                   && extremum->chainage < to)
            candidates.push_back(extremum->chainage);
    }
    Station low{from, alignment.elevationAt(from)};
    Station high = low;
    for (double chainage : candidates) {
        const double elevation = alignment.elevationAt(chainage);
        if (elevation < low.elevation)
            low = {chainage, elevation};
        if (elevation > high.elevation)
            high = {chainage, elevation};
    }
    return {low, high};
}

std::string featureName(const RouteFeature& f, double from, double to, const Stationing& stationing)
{
    std::string text(routeFeatureTypeText(f.type));
    if (!f.name.empty())
        text += "“" + f.name + "”";
    text += "（" + stationing.text(from);
    if (to != from)
        text += " 至 " + stationing.text(to);
    return text + "）";
}

DesignFinding finding(const RouteFeature& f, std::size_t index, bool minimum, const Station& at, double limit,
                      double from, double to, const Stationing& stationing)
{
    DesignFinding d;
    d.subject = minimum ? FindingSubject::MinElevation : FindingSubject::MaxElevation;
    d.severity = FindingSeverity::BreaksLimit;
    d.feature = static_cast<int>(index);
    d.value = at.elevation;
    d.required = limit;
    d.station = at.chainage;
    const std::string where = to != from ? stationing.text(at.chainage) + " 处" : std::string();
    d.message = featureName(f, from, to, stationing) + "：" + where + "设计高程 " + formatFixed3(at.elevation) + " m "
        + (minimum ? "低于最低高程 " : "高于最高高程 ") + formatFixed3(limit) + " m，"
        + (minimum ? "差 " : "超出 ") + formatFixed3(std::fabs(at.elevation - limit)) + " m。";
    return d;
}

struct Stretch {
    double from = 0;
    double to = 0;
};

// The stretches of [from, to] that the profile does not reach: before its
// start and after its end. (A route with 长链 would add its gaps here.)
std::vector<Stretch> stretchesOutside(const VerticalAlignment& alignment, double from, double to)
{
    const double start = alignment.startChainage();
    const double end = alignment.endChainage();
    std::vector<Stretch> outside;
    if (from < start)
        outside.push_back({from, std::min(to, start)});
    if (to > end)
        outside.push_back({std::max(from, end), to});
    return outside;
}

DesignFinding notChecked(const VerticalAlignment& alignment, const RouteFeature& f, std::size_t index, double from,
                         double to, const std::vector<Stretch>& outside, const Stationing& stationing)
{
    DesignFinding d;
    d.subject = FindingSubject::OutsideProfile;
    d.severity = FindingSeverity::NotChecked;
    d.feature = static_cast<int>(index);
    d.station = outside.front().from;
    const std::string profile =
        "纵断面（" + stationing.text(alignment.startChainage()) + " 至 " + stationing.text(alignment.endChainage()) + "）";
    const bool whole = outside.size() == 1 && outside.front().from == from && outside.front().to == to;
    if (whole) {
        d.message = featureName(f, from, to, stationing) + "在" + profile + "之外，未检查其高程。";
        return d;
    }
    std::string stretches;
    for (const Stretch& s : outside)
        stretches += (stretches.empty() ? "" : "、") + stationing.text(s.from) + " 至 " + stationing.text(s.to);
    d.message = featureName(f, from, to, stationing) + "：" + stretches + " 在" + profile + "之外，这一段未检查。";
    return d;
}

}  // namespace

std::vector<DesignFinding> checkRouteFeatures(const VerticalAlignment& alignment, const RouteFeatures& features,
                                              const Stationing& stationing)
{
    std::vector<std::size_t> order(features.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return features[a].station < features[b].station;
    });

    std::vector<DesignFinding> findings;
    for (std::size_t index : order) {
        const RouteFeature& f = features[index];
        if (!f.minElevation && !f.maxElevation)
            continue;
        const double from = std::min(f.station, f.endStation.value_or(f.station));
        const double to = std::max(f.station, f.endStation.value_or(f.station));
        const std::vector<Stretch> outside = stretchesOutside(alignment, from, to);
        if (!outside.empty())
            findings.push_back(notChecked(alignment, f, index, from, to, outside, stationing));
        const double checkedFrom = std::max(from, alignment.startChainage());
        const double checkedTo = std::min(to, alignment.endChainage());
        if (!(checkedFrom <= checkedTo))
            continue;
        const auto [low, high] = extremes(alignment, checkedFrom, checkedTo);
        if (f.minElevation && low.elevation < *f.minElevation - kElevationTolerance)
            findings.push_back(finding(f, index, true, low, *f.minElevation, from, to, stationing));
        if (f.maxElevation && high.elevation > *f.maxElevation + kElevationTolerance)
            findings.push_back(finding(f, index, false, high, *f.maxElevation, from, to, stationing));
    }
    return findings;
}

}  // namespace talvenor
