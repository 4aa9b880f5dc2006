// The one translation unit that includes GDAL.
#include "files/dem_terrain.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace talvenor {
namespace {

// GDAL set up once for the process: its drivers, and its own block cache
// kept small, since the DEM keeps the blocks it reads in a cache of its own.
void setUpGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        GDALSetCacheMax64(16 * 1024 * 1024);
    });
}

// GDAL's messages for the calls in its scope, held instead of printed.
class GdalErrors {
public:
    GdalErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~GdalErrors() { CPLPopErrorHandler(); }
    GdalErrors(const GdalErrors&) = delete;
    GdalErrors& operator=(const GdalErrors&) = delete;
    // GDAL's last message, in brackets, or nothing.
    static QString detail()
    {
        const char* message = CPLGetLastErrorMsg();
        return message && *message ? QStringLiteral("（%1）").arg(QString::fromUtf8(message).left(200)) : QString();
    }
};

// Bilinear interpolation between the cell centres of a grid whose values
// come block by block from the file.
class DemTerrain final : public TerrainModel {
public:
    DemTerrain(GDALDatasetH dataset, const double (&transform)[6], std::int64_t columns, std::int64_t rows,
               int block, std::optional<double> noData, std::size_t cacheBytes)
        : dataset_(dataset), band_(GDALGetRasterBand(dataset, 1)), columns_(columns), rows_(rows), block_(block),
          noData_(noData)
    {
        east0_ = transform[0] + transform[1] / 2;  // the first column's centre
        cellEast_ = transform[1];
        north0_ = transform[3] + transform[5] / 2;  // the first row's centre
        cellNorth_ = transform[5];
        const std::size_t blockBytes = std::size_t(block) * std::size_t(block) * sizeof(double);
        capacity_ = std::max<std::size_t>(4, cacheBytes / blockBytes);
    }
    ~DemTerrain() override { GDALClose(dataset_); }
    DemTerrain(const DemTerrain&) = delete;
    DemTerrain& operator=(const DemTerrain&) = delete;

    // Reads block after block, not kept, for the grid's facts; false (with
    // the reason) when one cannot be read or when stopped.
    bool survey(DemGrid& grid, QString* error, std::stop_token stop)
    {
        const std::int64_t blocksAcross = (columns_ + block_ - 1) / block_, blocksDown = (rows_ + block_ - 1) / block_;
        std::vector<double> values;
        bool any = false;
        for (std::int64_t bj = 0; bj < blocksDown; ++bj)
            for (std::int64_t bi = 0; bi < blocksAcross; ++bi) {
                if (stop.stop_requested()) {
                    *error = QStringLiteral("已取消");
                    return false;
                }
                const GdalErrors errors;
                if (!read(bi, bj, values)) {
                    *error = QStringLiteral("第 %1 行起的数据块读不出%2").arg(bj * block_ + 1).arg(GdalErrors::detail());
                    return false;
                }
                for (double v : values) {
                    if (!hasValue(v)) {
                        ++grid.cellsWithoutValue;
                        continue;
                    }
                    grid.minHeight = any ? std::min(grid.minHeight, v) : v;
                    grid.maxHeight = any ? std::max(grid.maxHeight, v) : v;
                    any = true;
                }
            }
        if (!any)
            *error = QStringLiteral("所有格网都是无数据值（nodata），没有地面高程");
        return any;
    }

    std::optional<double> heightAt(double x, double y) const override
    {
        const double column = (y - east0_) / cellEast_, row = (x - north0_) / cellNorth_;
        return heightAtCell(column, row);
    }

    NoGround noGroundAt(double x, double y) const override
    {
        const double column = (y - east0_) / cellEast_, row = (x - north0_) / cellNorth_;
        return inside(column, columns_) && inside(row, rows_) ? NoGround::NoData : NoGround::Outside;
    }

    void crossings(PlanXY a, PlanXY b, std::vector<TerrainCrossing>& out) const override
    {
        const double c0 = (a.y - east0_) / cellEast_, r0 = (a.x - north0_) / cellNorth_;
        const double c1 = (b.y - east0_) / cellEast_, r1 = (b.x - north0_) / cellNorth_;
        const std::size_t start = out.size();
        // Lines of columns: the column fraction an integer.
        auto across = [&](double u0, double u1, double v0, double v1, std::int64_t count, bool columnLines) {
            if (u0 == u1)
                return;
            const double low = std::max(std::ceil(std::min(u0, u1)), 0.0);
            const double high = std::min(std::floor(std::max(u0, u1)), double(count - 1));
            for (double k = low; k <= high; k += 1) {
                const double t = (k - u0) / (u1 - u0);
                const double v = v0 + t * (v1 - v0);
                const std::optional<double> h = columnLines ? heightAtCell(k, v) : heightAtCell(v, k);
                if (!h)
                    continue;
                // The edge: the two cell centres on the line either side.
                const double lower = std::clamp(std::floor(v), 0.0, double((columnLines ? rows_ : columns_) - 2));
                const PlanXY p = columnLines ? centre(k, lower) : centre(lower, k);
                const PlanXY q = columnLines ? centre(k, lower + 1) : centre(lower + 1, k);
                out.push_back({t, *h, p, q});
            }
        };
        across(c0, c1, r0, r1, columns_, true);
        across(r0, r1, c0, c1, rows_, false);
        std::sort(out.begin() + std::ptrdiff_t(start), out.end(),
                  [](const TerrainCrossing& p, const TerrainCrossing& q) { return p.t < q.t; });
        // Through a cell centre: one crossing.
        const double same = 1e-9 / std::max(std::abs(c1 - c0), std::abs(r1 - r0));
        std::size_t kept = start;
        for (std::size_t k = start; k < out.size(); ++k)
            if (kept == start || out[k].t - out[kept - 1].t > same)
                out[kept++] = out[k];
        out.resize(kept);
    }

    PlanBox extent() const override
    {
        const double n0 = north0_, n1 = north0_ + cellNorth_ * double(rows_ - 1);
        const double e0 = east0_, e1 = east0_ + cellEast_ * double(columns_ - 1);
        return {std::min(n0, n1), std::min(e0, e1), std::max(n0, n1), std::max(e0, e1)};
    }

private:
    static bool inside(double u, std::int64_t count) { return u >= -1e-9 && u <= double(count - 1) + 1e-9; }
    bool hasValue(double v) const { return std::isfinite(v) && !(noData_ && v == *noData_); }
    PlanXY centre(double column, double row) const
    {
        return {north0_ + row * cellNorth_, east0_ + column * cellEast_};
    }

    std::optional<double> heightAtCell(double column, double row) const
    {
        if (!inside(column, columns_) || !inside(row, rows_))
            return std::nullopt;
        column = std::clamp(column, 0.0, double(columns_ - 1));
        row = std::clamp(row, 0.0, double(rows_ - 1));
        const std::int64_t i = std::min(std::int64_t(column), columns_ - 2);
        const std::int64_t j = std::min(std::int64_t(row), rows_ - 2);
        const double fx = column - double(i), fy = row - double(j);
        const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        const std::int64_t cells[4][2] = {{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}};
        double height = 0;
        const std::lock_guard lock(mutex_);
        for (int k = 0; k < 4; ++k) {
            if (weights[k] == 0)
                continue;  // a cell the place does not depend on may be without a value
            const std::optional<double> v = valueAt(cells[k][0], cells[k][1]);
            if (!v)
                return std::nullopt;
            height += weights[k] * *v;
        }
        return height;
    }

    // The value of a cell; none without one. Called with the lock held.
    std::optional<double> valueAt(std::int64_t column, std::int64_t row) const
    {
        const std::int64_t bi = column / block_, bj = row / block_;
        const std::int64_t key = bj * ((columns_ + block_ - 1) / block_) + bi;
        const std::vector<double>* values = nullptr;
        if (lastKey_ == key && lastValues_) {
            values = lastValues_;
        } else {
            auto found = index_.find(key);
            if (found != index_.end()) {
                blocks_.splice(blocks_.begin(), blocks_, found->second);
            } else {
                std::vector<double> fresh;
                const GdalErrors errors;
                if (!const_cast<DemTerrain*>(this)->read(bi, bj, fresh))
                    return std::nullopt;  // a block that could be read on opening
                if (blocks_.size() >= capacity_) {
                    index_.erase(blocks_.back().first);
                    blocks_.pop_back();
                }
                blocks_.emplace_front(key, std::move(fresh));
                index_[key] = blocks_.begin();
            }
            values = &blocks_.front().second;
            lastKey_ = key;
            lastValues_ = values;
        }
        const std::int64_t width = std::min<std::int64_t>(block_, columns_ - bi * block_);
        const double v = (*values)[std::size_t((row - bj * block_) * width + (column - bi * block_))];
        return hasValue(v) ? std::optional<double>(v) : std::nullopt;
    }

    bool read(std::int64_t bi, std::int64_t bj, std::vector<double>& values)
    {
        const std::int64_t c0 = bi * block_, r0 = bj * block_;
        const int width = int(std::min<std::int64_t>(block_, columns_ - c0));
        const int height = int(std::min<std::int64_t>(block_, rows_ - r0));
        values.resize(std::size_t(width) * std::size_t(height));
        return GDALRasterIO(band_, GF_Read, int(c0), int(r0), width, height, values.data(), width, height, GDT_Float64, 0,
                            0)
               == CE_None;
    }

    GDALDatasetH dataset_;
    GDALRasterBandH band_;
    std::int64_t columns_, rows_;
    int block_;
    std::optional<double> noData_;
    double east0_ = 0, cellEast_ = 1, north0_ = 0, cellNorth_ = -1;
    std::size_t capacity_ = 4;
    mutable std::mutex mutex_;
    mutable std::list<std::pair<std::int64_t, std::vector<double>>> blocks_;  // most recent first
    mutable std::unordered_map<std::int64_t, decltype(blocks_)::iterator> index_;
    mutable std::int64_t lastKey_ = -1;
    mutable const std::vector<double>* lastValues_ = nullptr;
};

}  // namespace

DemOpening openDem(const QString& path, const DemOptions& options, std::stop_token stop)
{
    setUpGdal();
    DemOpening opening;
    auto refuse = [&](const QString& why) {
        opening.errors << why;
        return std::move(opening);
    };
    if (!QFileInfo(path).isFile())
        return refuse(QStringLiteral("文件不存在或不是普通文件"));
    GDALDatasetH dataset = nullptr;
    {
        const GdalErrors errors;
        const char* const drivers[] = {"GTiff", "AAIGrid", nullptr};
        // An ASCII grid's decimals kept as written, not rounded to single
        // precision (a tenth of a millimetre at 1000 m).
        CPLSetThreadLocalConfigOption("AAIGRID_DATATYPE", "Float64");
        dataset = GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr,
                             nullptr);
        CPLSetThreadLocalConfigOption("AAIGRID_DATATYPE", nullptr);
        if (!dataset)
            return refuse(QStringLiteral("不能作为 GeoTIFF 或 ASCII 格网（.asc）读取%1").arg(GdalErrors::detail()));
    }
    // Closed on every refusal until the terrain takes it.
    std::unique_ptr<void, void (*)(void*)> closer(dataset, [](void* d) { GDALClose(d); });
    const std::int64_t columns = GDALGetRasterXSize(dataset), rows = GDALGetRasterYSize(dataset);
    if (GDALGetRasterCount(dataset) < 1)
        return refuse(QStringLiteral("文件中没有数据波段"));
    if (columns < 2 || rows < 2)
        return refuse(QStringLiteral("格网只有 %1 列 %2 行，至少需要 2 × 2").arg(columns).arg(rows));
    if (columns > kMaxDemSide || rows > kMaxDemSide || columns * rows > kMaxDemCells)
        return refuse(QStringLiteral("格网 %1 列 × %2 行超过上限（每边 %3，合计 %4 个格网）")
                          .arg(columns)
                          .arg(rows)
                          .arg(kMaxDemSide)
                          .arg(kMaxDemCells));
    double transform[6] = {0, 1, 0, 0, 0, 1};
    if (GDALGetGeoTransform(dataset, transform) != CE_None)
        return refuse(QStringLiteral("文件没有地理坐标（格网原点和格网大小），不知道它在平面上的位置"));
    if (transform[2] != 0 || transform[4] != 0)
        return refuse(QStringLiteral("格网相对坐标轴旋转，不支持：请先把它重采样为正北方向的格网"));
    if (!(std::isfinite(transform[1]) && transform[1] != 0 && std::isfinite(transform[5]) && transform[5] != 0)
        || !std::isfinite(transform[0]) || !std::isfinite(transform[3]))
        return refuse(QStringLiteral("格网大小或原点不是有限的非零数"));
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    int blockX = 0, blockY = 0;
    GDALGetBlockSize(band, &blockX, &blockY);
    const int block = blockX == blockY && blockX >= 64 && blockX <= 1024 ? blockX : 256;
    if (OGRSpatialReferenceH system = GDALGetSpatialRef(dataset)) {
        char* wkt = nullptr;
        if (OSRExportToWkt(system, &wkt) == OGRERR_NONE && wkt)
            opening.coordinateSystem = QString::fromUtf8(wkt);
        CPLFree(wkt);
    }
    opening.grid.columns = columns;
    opening.grid.rows = rows;
    opening.grid.cellEast = std::abs(transform[1]);
    opening.grid.cellNorth = std::abs(transform[5]);
    auto terrain = std::make_shared<DemTerrain>(static_cast<GDALDatasetH>(closer.release()), transform, columns, rows,
                                                block, hasNoData ? std::optional<double>(noData) : std::nullopt,
                                                options.cacheBytes);
    if (options.readEveryBlock) {
        QString error;
        if (!terrain->survey(opening.grid, &error, stop))
            return refuse(error);
    }
    opening.terrain = std::move(terrain);
    return opening;
}

}  // namespace talvenor
