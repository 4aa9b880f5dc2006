#pragma once

#include "calc/snap_settings.h"

namespace talvenor {

// The snapping a drag works on at the drawing's scale. Where one pixel covers
// more than a snapping step (the whole profile of a long route on a screen),
// the step grows to the smallest of step × 1, 2, 5, 10, 20, 50, … that covers
// at least a pixel, so that the dragged point moves by whole, round steps and
// stays under the pointer, rather than by whatever the pixel happens to cover
// (7 m, then 8 m, then 7 m). `metresPerPixel` is the chainage one pixel
// covers, `gradePerPixel` the grade a pixel of height makes over the length
// the grade is snapped on. Snapping off, or a scale that is not positive and
// finite, leaves the snapping as it is.
SnapSettings dragSnap(const SnapSettings& snap, double metresPerPixel, double gradePerPixel);

// The smallest of step × 1, 2, 5, 10, 20, 50, … that is at least `least`.
double roundStepCovering(double step, double least);

}  // namespace talvenor
