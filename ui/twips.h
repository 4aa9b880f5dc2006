#pragma once

#include <QRect>

namespace talvenor {

// The window's layout is drawn in twips, 15 to a logical pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

}  // namespace talvenor
