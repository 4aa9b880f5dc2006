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
    std::vector<EarthworkRow> rows;
    rows.reserve(stations.size());
    for (const StationRow& station : stations) {
        rows.push_back(earthworkRow(station, shape_));
        if (rows.size() > 1)
            setEarthworkVolumes(rows[rows.size() - 2], rows.back());
        count(rows.back(), 1);
    }
    rows_ = ChunkedRows<EarthworkRow>(std::move(rows));
}

void EarthworkEstimate::applyStationSplice(std::size_t first, std::size_t removed,
                                           const std::vector<StationRow>& inserted)
{
    // The rows replaced, and the one after them, whose volumes change.
    const std::size_t oldEnd = first + removed;
    const bool after = oldEnd < rows_.size();
    for (std::size_t k = first; k < oldEnd + (after ? 1 : 0); ++k)
        count(rows_[k], -1);

    std::vector<EarthworkRow> fresh;
    fresh.reserve(inserted.size() + 1);
    for (const StationRow& station : inserted)
        fresh.push_back(earthworkRow(station, shape_));
    if (after)
        fresh.push_back(rows_[oldEnd]);
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        if (k > 0)
            setEarthworkVolumes(fresh[k - 1], fresh[k]);
        else if (first > 0)
            setEarthworkVolumes(rows_[first - 1], fresh[k]);
        else
            fresh[k].fillVolume = fresh[k].cutVolume = std::nullopt;
        count(fresh[k], 1);
    }
    rows_ = rows_.spliced(first, removed + (after ? 1 : 0), std::move(fresh));
}

}  // namespace talvenor
