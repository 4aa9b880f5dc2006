#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "calc/job.h"
#include "calc/station_table.h"
#include "calc/terrain/terrain_sections.h"

namespace talvenor {

// The terrain's section along the centreline as one ground line: its runs
// of ground in order, with a gap between two runs (where the centreline
// leaves the terrain or crosses nodata). Empty when there is no ground.
GroundLine joinedGroundLine(const TerrainGroundLine& section);

// The ground line the terrain gives the job's route in plan: at every
// multiple of the station interval, at every point of the profile and at
// every crossing of the terrain's edges. None when the job has no terrain
// model or no valid route in plan.
struct TerrainGroundTaking {
    GroundLine ground;
    bool taken = false;
    std::string note;  // UTF-8 Chinese: which ground is in use, and why
};
TerrainGroundTaking groundFromTerrain(const Job& job, std::stop_token stop = {});

}  // namespace talvenor
