#include "calc/elevation_range.h"

#include <algorithm>

#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

constexpr std::size_t kBlock = 64;  // points a block's extremes stand for

void include(ElevationRange& range, double elevation)
{
    range.low = std::min(range.low, elevation);
    range.high = std::max(range.high, elevation);
}

}  // namespace

ElevationRanges::Extremes::Extremes(std::span<const GroundPoint> points) : points_(points)
{
    const std::size_t blocks = (points.size() + kBlock - 1) / kBlock;
    blockLow_.resize(blocks);
    blockHigh_.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto first = points.begin() + std::ptrdiff_t(b * kBlock);
        const auto last = points.begin() + std::ptrdiff_t(std::min(points.size(), (b + 1) * kBlock));
        const auto [low, high] = std::minmax_element(
            first, last, [](const GroundPoint& a, const GroundPoint& c) { return a.elevation < c.elevation; });
        blockLow_[b] = low->elevation;
        blockHigh_[b] = high->elevation;
    }
}

void ElevationRanges::Extremes::include(double from, double to, ElevationRange& range) const
{
    auto begin = std::upper_bound(points_.begin(), points_.end(), from,
                                  [](double c, const GroundPoint& p) { return c < p.chainage; });
    auto end = std::lower_bound(begin, points_.end(), to,
                                [](const GroundPoint& p, double c) { return p.chainage < c; });
    std::size_t i = std::size_t(begin - points_.begin());
    const std::size_t j = std::size_t(end - points_.begin());
    // The part of a block before the first whole block, the whole blocks, the rest.
    for (; i < j && i % kBlock != 0; ++i)
        talvenor::include(range, points_[i].elevation);
    for (; i + kBlock <= j; i += kBlock) {
        talvenor::include(range, blockLow_[i / kBlock]);
        talvenor::include(range, blockHigh_[i / kBlock]);
    }
    for (; i < j; ++i)
        talvenor::include(range, points_[i].elevation);
}

ElevationRanges::ElevationRanges(const VerticalAlignment& alignment, const GroundLine* ground)
    : alignment_(alignment), ground_(ground && !ground->empty() ? ground : nullptr)
{
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    designBreaks_.reserve(points.size() * 3);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const PointCurve& curve = curves[k];
        if (!curve.hasCurve()) {
            designBreaks_.push_back({points[k].chainage, points[k].elevation});
            continue;
        }
        designBreaks_.push_back({curve.bvc, curve.bvcElevation});
        if (curve.extremum)
            designBreaks_.push_back({curve.extremum->chainage, curve.extremum->elevation});
        designBreaks_.push_back({curve.evc, curve.evcElevation});
    }
    // Curves may overlap by rounding: the breaks in order all the same.
    std::stable_sort(designBreaks_.begin(), designBreaks_.end(),
                     [](const GroundPoint& a, const GroundPoint& b) { return a.chainage < b.chainage; });
    design_ = Extremes(designBreaks_);
    if (ground_)
        groundExtremes_ = Extremes(ground_->points());
}

ElevationRange ElevationRanges::range(double from, double to) const
{
    const double atFrom = alignment_.elevationAt(from);
    ElevationRange range{atFrom, atFrom};
    include(range, alignment_.elevationAt(to));
    design_.include(from, to, range);
    if (ground_) {
        for (double at : {from, to}) {
            if (const auto elevation = ground_->elevationAt(at))
                include(range, *elevation);
        }
        groundExtremes_.include(from, to, range);
    }
    return range;
}

}  // namespace talvenor
