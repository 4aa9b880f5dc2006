#include "ui/profile/label_space.h"

#include <algorithm>

namespace talvenor {

void LabelSpace::occupy(const QRectF& box) { symbols_.push_back(box); }

bool LabelSpace::isFree(const QRectF& box) const
{
    auto overlaps = [&box](const QRectF& other) { return box.intersects(other); };
    return bounds_.contains(box) && std::none_of(symbols_.begin(), symbols_.end(), overlaps)
           && std::none_of(labels_.begin(), labels_.end(), overlaps);
}

std::optional<QRectF> LabelSpace::place(std::initializer_list<QRectF> places)
{
    for (const QRectF& box : places) {
        if (isFree(box)) {
            labels_.push_back(box);
            return box;
        }
    }
    return std::nullopt;
}

}  // namespace talvenor
