#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "calc/job.h"
#include "calc/sheet/sheet_set.h"

namespace talvenor {

// The sheets of a profile with what they are drawn from held alongside, so
// that they can be kept (by a print preview, say) after the profile changes.
std::shared_ptr<const SheetSet> makeSheetSet(std::shared_ptr<const VerticalAlignment> alignment, GroundLine ground,
                                             RouteFeatures features, Stationing stationing, double stationInterval,
                                             const SheetSettings& settings);

// The check the sheet settings make as they change (see
// SheetSettingsDialog::setFitCheck): the same profile's sheets at the
// settings chosen, and why there would be none or where their lines would
// not fit; nothing without a profile.
std::function<QString(const SheetSettings&)> sheetFitCheck(std::shared_ptr<const VerticalAlignment> alignment,
                                                           GroundLine ground, RouteFeatures features,
                                                           Stationing stationing, double stationInterval);

}  // namespace talvenor
