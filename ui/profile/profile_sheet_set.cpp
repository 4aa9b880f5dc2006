#include "ui/profile/profile_sheet_set.h"

namespace talvenor {
namespace {

// The sheets and the data they point into, made in place and never moved.
struct HeldSheets {
    HeldSheets(std::shared_ptr<const VerticalAlignment> a, GroundLine g, RouteFeatures f, Stationing s,
               double interval, const SheetSettings& settings)
        : alignment(std::move(a)),
          ground(std::move(g)),
          features(std::move(f)),
          stationing(std::move(s)),
          sheets({alignment.get(), &ground, &features, interval, &stationing}, settings)
    {
    }
    std::shared_ptr<const VerticalAlignment> alignment;
    GroundLine ground;
    RouteFeatures features;
    Stationing stationing;
    SheetSet sheets;
};

}  // namespace

std::shared_ptr<const SheetSet> makeSheetSet(std::shared_ptr<const VerticalAlignment> alignment, GroundLine ground,
                                             RouteFeatures features, Stationing stationing, double stationInterval,
                                             const SheetSettings& settings)
{
    auto held = std::make_shared<const HeldSheets>(std::move(alignment), std::move(ground), std::move(features),
                                                   std::move(stationing), stationInterval, settings);
    return std::shared_ptr<const SheetSet>(held, &held->sheets);
}

std::function<QString(const SheetSettings&)> sheetFitCheck(std::shared_ptr<const VerticalAlignment> alignment,
                                                           GroundLine ground, RouteFeatures features,
                                                           Stationing stationing, double stationInterval)
{
    if (!alignment)
        return {};
    return [alignment, ground = std::move(ground), features = std::move(features), stationing = std::move(stationing),
            stationInterval](const SheetSettings& settings) {
        const SheetSet sheets({alignment.get(), &ground, &features, stationInterval, &stationing}, settings);
        return QString::fromStdString(sheets.refusal().empty() ? sheets.fitMessage() : sheets.refusal());
    };
}

}  // namespace talvenor
