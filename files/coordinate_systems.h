#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "calc/terrain/terrain_model.h"

namespace talvenor {

// A conversion of plan coordinates (X north, Y east) from one projected
// coordinate system to another, through PROJ. Safe to use from several
// threads (calls take turns).
class PlanTransform {
public:
    virtual ~PlanTransform() = default;
    // From the source system to the target; none where PROJ cannot.
    virtual std::optional<PlanXY> forward(PlanXY p) const = 0;
    // From the target back to the source.
    virtual std::optional<PlanXY> inverse(PlanXY p) const = 0;
};

// Between two coordinate systems given as PROJ takes them ("EPSG:4547",
// WKT, a PROJ string): nothing to do when they are the same system; a
// transform when they differ only by projection on one datum (between
// CGCS2000 3° Gauss–Krüger zones, EPSG:4534 to 4554, for instance, exact);
// refused, with the reason in Chinese, when either is not understood or
// not projected, or when going from one to the other needs a datum
// transformation (Beijing 1954 or Xi'an 1980 to CGCS2000): PROJ would only
// guess one (off by metres), and local parameters are the surveyor's.
struct PlanTransformResult {
    bool same = false;
    std::shared_ptr<const PlanTransform> transform;  // when they differ and it can be done
    QString reason;                                  // when refused
};
PlanTransformResult planTransform(const QString& sourceSystem, const QString& targetSystem);

// A terrain given in another coordinate system, seen in the job's: places
// are taken to the terrain's system and back (`toTerrain` goes from the
// job's system to the terrain's). A segment's crossings are those of its
// ends taken over, the edges' points taken back: exact for a TIN whose
// points were taken over, and within a few micrometres of the curved
// images of straight lines for segments of a few hundred metres.
std::shared_ptr<const TerrainModel> reprojectedTerrain(std::shared_ptr<const TerrainModel> terrain,
                                                       std::shared_ptr<const PlanTransform> toTerrain);

}  // namespace talvenor
