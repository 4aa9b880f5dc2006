#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stop_token>

#include "calc/terrain/terrain_limits.h"
#include "calc/terrain/terrain_model.h"

namespace talvenor {

// What a DEM is: its grid and the heights it holds.
struct DemGrid {
    std::int64_t columns = 0;  // along Y (east)
    std::int64_t rows = 0;     // along X (north)
    double cellEast = 0;       // m, a cell's size along Y
    double cellNorth = 0;      // m, along X
    double minHeight = 0;      // of the cells with a value
    double maxHeight = 0;
    std::int64_t cellsWithoutValue = 0;
};

struct DemOptions {
    // The most bytes of blocks kept in memory at once.
    std::size_t cacheBytes = kDemCacheBytes;
    // Whether every block is read once on opening, so that a file that
    // cannot be read whole, or has no value anywhere, is refused then and
    // not found out while sampling; it also gives the heights' range.
    bool readEveryBlock = true;
};

// A DEM (GeoTIFF or Esri ASCII grid, read through GDAL, no other format)
// as a terrain: heights interpolated bilinearly between cell centres, so
// the terrain covers the rectangle from the first to the last cell centre;
// a place whose interpolation needs a cell without a value (nodata, or not
// a number) has no ground, and says NoGround::NoData. Its crossings are
// where a segment crosses the lines through the rows and columns of cell
// centres, where the bilinear surface has its creases. The file stays open
// and is read a block at a time as places are asked for, the blocks kept
// in a cache of at most `cacheBytes`, so that a DEM of any size is never
// held whole. Refused, with the reason in Chinese: a file GDAL cannot open
// as one of those two formats, a grid without georeferencing or turned
// against north, one of fewer than 2 × 2 cells or beyond kMaxDemSide and
// kMaxDemCells, a block that cannot be read, a DEM with no value in any
// cell. `coordinateSystem` is the file's own (WKT), empty where it
// declares none. `stop` ends the first reading early with the error 已取消.
struct DemOpening {
    std::shared_ptr<const TerrainModel> terrain;
    DemGrid grid;
    QString coordinateSystem;
    QStringList errors;
};
DemOpening openDem(const QString& path, const DemOptions& options = {}, std::stop_token stop = {});

}  // namespace talvenor
