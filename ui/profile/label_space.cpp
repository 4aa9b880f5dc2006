#include "ui/profile/label_space.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

constexpr double kColumnWidth = 64;  // px

int columnOf(double x) { return static_cast<int>(std::floor(x / kColumnWidth)); }

}  // namespace

void LabelSpace::enter(const QRectF& box)
{
    for (int c = columnOf(box.left()); c <= columnOf(box.right()); ++c)
        columns_[c].push_back(box);
}

void LabelSpace::occupy(const QRectF& box)
{
    symbols_.push_back(box);
    enter(box);
}

bool LabelSpace::isFree(const QRectF& box) const
{
    if (!bounds_.contains(box))
        return false;
    for (int c = columnOf(box.left()); c <= columnOf(box.right()); ++c) {
        const auto column = columns_.find(c);
        if (column != columns_.end()
            && std::any_of(column->second.begin(), column->second.end(),
                           [&box](const QRectF& other) { return box.intersects(other); }))
            return false;
    }
    return true;
}

std::optional<QRectF> LabelSpace::place(std::initializer_list<QRectF> places, const QString& text)
{
    for (const QRectF& box : places) {
        if (isFree(box)) {
            labels_.push_back(box);
            texts_.push_back(text);
            enter(box);
            return box;
        }
    }
    return std::nullopt;
}

}  // namespace talvenor
