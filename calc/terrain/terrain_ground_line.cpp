#include <algorithm>
#include <cmath>

#include "calc/limits.h"
#include "calc/terrain/terrain_sections.h"

namespace talvenor {
namespace {

// How far a chord may stray from the centreline, m.
constexpr double kChordSagitta = 0.0005;
// Stations closer than this are one, m.
constexpr double kSameStation = 1e-6;

struct Station {
    double at = 0;
    bool requested = false;        // a multiple, an extra station or an end
    std::optional<double> height;  // a crossing's own height, for when the
                                   // centreline's point falls a rounding off the terrain
};

// Where the centreline crosses the line of an edge, from a chord's guess:
// Newton's method on the distance from the edge's line, kept within the
// chord. A centreline nearly along the edge keeps the guess.
double onCentreline(const Centreline& line, double s0, double s1, double guess, PlanXY e0, PlanXY e1)
{
    const double ex = e1.x - e0.x, ey = e1.y - e0.y;
    const double length = std::hypot(ex, ey);
    if (!(length > 0))
        return guess;
    const double ux = ex / length, uy = ey / length;
    double s = guess;
    for (int k = 0; k < 8; ++k) {
        const PlanPoint p = line.at(s);
        const double distance = ux * (p.y - e0.y) - uy * (p.x - e0.x);
        if (std::abs(distance) < 1e-9)
            break;
        const double slope = ux * std::sin(p.azimuth) - uy * std::cos(p.azimuth);
        if (std::abs(slope) < 1e-3)
            return guess;
        const double next = s - distance / slope;
        if (!(next >= s0 - kSameStation && next <= s1 + kSameStation))
            return guess;
        s = std::clamp(next, s0, s1);
    }
    return s;
}

// The largest curvature within an element's stretch: spirals change it
// linearly, so its ends and middle tell.
double largestCurvature(const Centreline& line, double s0, double s1)
{
    const double inset = std::min(1e-6, (s1 - s0) / 4);
    return std::max({std::abs(line.curvature(s0 + inset)), std::abs(line.curvature((s0 + s1) / 2)),
                     std::abs(line.curvature(s1 - inset))});
}

}  // namespace

std::optional<double> TerrainGroundLine::elevationAt(double station) const
{
    for (const GroundLine& piece : pieces) {
        const auto& p = piece.points();
        if (station >= p.front().chainage && station <= p.back().chainage)
            return piece.elevationAt(station);
    }
    return std::nullopt;
}

TerrainGroundLine terrainGroundLine(const Centreline& line, const TerrainModel& terrain,
                                    const TerrainGroundOptions& options, std::stop_token stop)
{
    TerrainGroundLine result;
    const double from = std::max(options.from.value_or(line.startStation()), line.startStation());
    const double to = std::min(options.to.value_or(line.endStation()), line.endStation());
    if (!(from <= to))
        return result;

    std::vector<Station> stations;
    stations.push_back({from, true, {}});
    stations.push_back({to, true, {}});
    if (options.interval > 0) {
        const double first = std::ceil(from / options.interval - 1e-9);
        const double last = std::floor(to / options.interval + 1e-9);
        // The job bounds its interval; this keeps a stray one from filling memory.
        if (last - first < double(kMaxStationTableRows))
            for (double k = first; k <= last; k += 1)
                stations.push_back({std::clamp(k * options.interval, from, to), true, {}});
    }
    for (double s : options.extraStations)
        if (s >= from && s <= to)
            stations.push_back({s, true, {}});

    // The crossings, element by element, chord by chord.
    std::vector<double> bounds = line.elementBoundaries();
    bounds.push_back(from);
    bounds.push_back(to);
    std::sort(bounds.begin(), bounds.end());
    std::vector<TerrainCrossing> crossings;
    for (std::size_t e = 0; e + 1 < bounds.size(); ++e) {
        const double s0 = std::max(bounds[e], from), s1 = std::min(bounds[e + 1], to);
        if (!(s1 - s0 > kSameStation))
            continue;
        if (stop.stop_requested())
            break;
        const double curvature = largestCurvature(line, s0, s1);
        const bool straight = curvature * (s1 - s0) * (s1 - s0) / 8 <= 1e-9;
        const double chord = straight ? s1 - s0 : std::sqrt(8 * kChordSagitta / curvature);
        const int chords = std::max(1, int(std::ceil((s1 - s0) / chord)));
        PlanPoint a = line.at(s0);
        for (int c = 0; c < chords; ++c) {
            const double c0 = s0 + (s1 - s0) * c / chords;
            const double c1 = c + 1 == chords ? s1 : s0 + (s1 - s0) * (c + 1) / chords;
            const PlanPoint b = line.at(c1);
            crossings.clear();
            terrain.crossings({a.x, a.y}, {b.x, b.y}, crossings);
            for (const TerrainCrossing& x : crossings) {
                const double guess = c0 + x.t * (c1 - c0);
                const double s = straight ? guess : onCentreline(line, c0, c1, guess, x.edgeFrom, x.edgeTo);
                stations.push_back({s, false, x.height});
            }
            a = b;
        }
    }

    // In order, each place once; a requested station stands for a crossing
    // that falls on it.
    std::sort(stations.begin(), stations.end(), [](const Station& p, const Station& q) {
        return p.at != q.at ? p.at < q.at : p.requested > q.requested;
    });
    std::vector<Station> kept;
    kept.reserve(stations.size());
    for (const Station& s : stations) {
        if (!kept.empty() && s.at - kept.back().at <= kSameStation) {
            if (s.requested && !kept.back().requested)
                kept.back() = s;
            continue;
        }
        kept.push_back(s);
    }

    std::vector<GroundPoint> run;
    auto endRun = [&] {
        if (!run.empty())
            result.pieces.emplace_back(std::move(run));
        run.clear();
    };
    auto gap = [&](double a, double b, NoGround why) {
        if (!result.gaps.empty() && result.gaps.back().to == a && result.gaps.back().reason == why)
            result.gaps.back().to = b;
        else
            result.gaps.push_back({a, b, why});
    };
    std::optional<double> before;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Station& s = kept[k];
        const PlanPoint p = line.at(s.at);
        std::optional<double> h = terrain.heightAt(p.x, p.y);
        if (!h && !s.requested)
            h = s.height;
        if (k > 0) {
            const double previous = kept[k - 1].at;
            const PlanPoint middle = line.at((previous + s.at) / 2);
            const bool groundBetween = terrain.heightAt(middle.x, middle.y).has_value();
            if (!(before && h && groundBetween)) {
                endRun();
                const PlanPoint bare = !groundBetween ? middle : h ? line.at(previous) : p;
                gap(previous, s.at, terrain.noGroundAt(bare.x, bare.y));
            }
        }
        if (h)
            run.push_back({s.at, *h});
        else if (k == 0 && kept.size() == 1)
            gap(s.at, s.at, terrain.noGroundAt(p.x, p.y));
        before = h;
    }
    endRun();
    return result;
}

}  // namespace talvenor
