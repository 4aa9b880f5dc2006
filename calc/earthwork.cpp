#include "calc/earthwork.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

EarthworkRow earthworkRow(const StationRow& station, const EarthworkTemplate& shape)
{
    EarthworkRow row;
    row.chainage = station.chainage;
    if (!station.ground)
        return row;
    const double h = station.designElevation - *station.ground;
    row.height = h;
    if (h >= 0) {
        row.fillArea = h * (shape.roadbedWidth + shape.fillSlope * h);
    } else {
        const double depth = -h;
        row.cutArea = depth * (shape.roadbedWidth + shape.cutSlope * depth);
    }
    return row;
}

void setEarthworkVolumes(const EarthworkRow& previous, EarthworkRow& row)
{
    row.fillVolume.reset();
    row.cutVolume.reset();
    if (!previous.height || !row.height)
        return;
    const double length = row.chainage - previous.chainage;
    const double h1 = *previous.height;
    const double h2 = *row.height;
    // Fill at one station and cut at the other: the zero point lies where the
    // height, linear between them, is zero, h1 / (h1 - h2) of the way along.
    if ((h1 > 0 && h2 < 0) || (h1 < 0 && h2 > 0)) {
        const double toZero = length * (h1 / (h1 - h2));
        const double fromZero = length - toZero;
        const EarthworkRow& fill = h1 > 0 ? previous : row;
        const EarthworkRow& cut = h1 > 0 ? row : previous;
        const double fillLength = h1 > 0 ? toZero : fromZero;
        const double cutLength = h1 > 0 ? fromZero : toZero;
        row.fillVolume = fill.fillArea / 2 * fillLength;
        row.cutVolume = cut.cutArea / 2 * cutLength;
        return;
    }
    row.fillVolume = (previous.fillArea + row.fillArea) / 2 * length;
    row.cutVolume = (previous.cutArea + row.cutArea) / 2 * length;
}

void EarthworkEstimate::Sum::add(double x)
{
    const double t = sum_ + x;
    if (std::fabs(sum_) >= std::fabs(x))
        compensation_ += (sum_ - t) + x;
    else
        compensation_ += (x - t) + sum_;
    sum_ = t;
}

void EarthworkEstimate::count(const EarthworkRow& row, double sign)
{
    if (row.fillVolume)
        fill_.add(sign * *row.fillVolume);
    if (row.cutVolume)
        cut_.add(sign * *row.cutVolume);
}

EarthworkEstimate::EarthworkEstimate(const std::vector<StationRow>& stations, const EarthworkTemplate& shape)
    : shape_(shape)
{
    rows_.reserve(stations.size());
    for (const StationRow& station : stations) {
        rows_.push_back(earthworkRow(station, shape_));
        if (rows_.size() > 1)
            setEarthworkVolumes(rows_[rows_.size() - 2], rows_.back());
        count(rows_.back(), 1);
    }
}

void EarthworkEstimate::applyStationSplice(std::size_t first, std::size_t removed,
                                           const std::vector<StationRow>& inserted)
{
    const std::size_t oldEnd = first + removed;
    for (std::size_t k = first; k < oldEnd; ++k)
        count(rows_[k], -1);
    if (oldEnd < rows_.size())
        count(rows_[oldEnd], -1);

    std::vector<EarthworkRow> fresh;
    fresh.reserve(inserted.size());
    for (const StationRow& station : inserted)
        fresh.push_back(earthworkRow(station, shape_));
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(first);
    if (removed == fresh.size()) {
        std::move(fresh.begin(), fresh.end(), at);
    } else {
        rows_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
    }

    const std::size_t newEnd = first + inserted.size();
    const std::size_t last = std::min(newEnd + 1, rows_.size());
    for (std::size_t k = first; k < last; ++k) {
        if (k > 0)
            setEarthworkVolumes(rows_[k - 1], rows_[k]);
        else
            rows_[k].fillVolume = rows_[k].cutVolume = std::nullopt;
        count(rows_[k], 1);
    }
}

}  // namespace talvenor
