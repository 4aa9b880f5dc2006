#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "calc/plan/centreline.h"

// Centrelines for the terrain's tests and benchmarks: a chain of straights
// and circular arcs from a start point and azimuth, their geometry in
// closed form (a straight: x = x0 + s cos a, y = y0 + s sin a; an arc of
// curvature k turning right when positive: the azimuth a0 + k s, x = x0 +
// (sin(a0 + k s) − sin a0) / k, y = y0 − (cos(a0 + k s) − cos a0) / k).
class ChainCentreline : public talvenor::Centreline {
public:
    ChainCentreline(double x, double y, double azimuth, double startStation = 0)
        : start_(startStation), end_(startStation)
    {
        x_ = x;
        y_ = y;
        azimuth_ = azimuth;
    }
    ChainCentreline& straight(double length) { return add(length, 0); }
    // Radius positive turning right, negative turning left.
    ChainCentreline& arc(double radius, double length) { return add(length, 1 / radius); }

    double startStation() const override { return start_; }
    double endStation() const override { return end_; }
    talvenor::PlanPoint at(double station) const override
    {
        const Element& e = elementAt(station);
        const double s = station - e.from;
        if (e.curvature == 0)
            return {e.x + s * std::cos(e.azimuth), e.y + s * std::sin(e.azimuth), normal(e.azimuth)};
        const double a = e.azimuth + e.curvature * s;
        return {e.x + (std::sin(a) - std::sin(e.azimuth)) / e.curvature,
                e.y - (std::cos(a) - std::cos(e.azimuth)) / e.curvature, normal(a)};
    }
    std::vector<double> elementBoundaries() const override
    {
        std::vector<double> b{start_};
        for (const Element& e : elements_)
            b.push_back(e.from + e.length);
        return b;
    }
    double curvature(double station) const override { return elementAt(station).curvature; }

private:
    struct Element {
        double from, length, curvature, x, y, azimuth;
    };
    static double normal(double a)
    {
        const double turn = 2 * std::numbers::pi;
        a = std::fmod(a, turn);
        return a < 0 ? a + turn : a;
    }
    ChainCentreline& add(double length, double curvature)
    {
        if (!elements_.empty()) {
            const talvenor::PlanPoint p = at(end_);
            x_ = p.x;
            y_ = p.y;
            azimuth_ = elements_.back().azimuth + elements_.back().curvature * elements_.back().length;
        }
        elements_.push_back({end_, length, curvature, x_, y_, azimuth_});
        end_ += length;
        return *this;
    }
    const Element& elementAt(double station) const
    {
        for (const Element& e : elements_)
            if (station <= e.from + e.length)
                return e;
        return elements_.back();
    }

    double start_, end_;
    double x_ = 0, y_ = 0, azimuth_ = 0;
    std::vector<Element> elements_;
};
