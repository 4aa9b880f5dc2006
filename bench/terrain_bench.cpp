// The terrain: a TIN from 1,000,000 survey points with break lines (goal:
// under 3 s and under 1 GB), the ground line of a 10 km route with every
// edge crossing (under 100 ms), its cross sections at 20 m, 30 m each side
// (under 500 ms), and a 10,000 × 10,000 DEM as a tiled GeoTIFF, made once
// in a scratch folder, opened and sampled a block at a time. Peak memory is
// reported as the counter peak_MB (the process's largest resident size so
// far: run one benchmark alone with --benchmark_filter to read its own).
#include <benchmark/benchmark.h>

#include <gdal.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "calc/job_solution.h"
#include "calc/terrain/terrain_job_ground.h"
#include "calc/terrain/terrain_sections.h"
#include "calc/terrain/tin_from_points.h"
#include "files/dem_terrain.h"
#include "support/test_centrelines.h"

namespace {

using namespace talvenor;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

double ground(double x, double y) { return 100 + 20 * std::sin(x / 300) + 10 * std::cos(y / 170); }

// A corridor 10 km along X and 1 km across: 3125 × 320 points on a
// jittered grid 3.2 m by 3.125 m, and 200 break lines of 100 points each
// along rows of the grid.
struct Survey {
    std::vector<SurveyPoint> points;
    std::vector<BreakLine> lines;
};
const Survey& survey()
{
    static const Survey s = [] {
        Survey made;
        constexpr int nx = 3125, ny = 320;
        std::mt19937 random(11);
        std::uniform_real_distribution<double> jitter(-0.9, 0.9);
        made.points.reserve(std::size_t(nx) * ny);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const double x = i * 3.2 + jitter(random), y = j * 3.125 + jitter(random);
                made.points.push_back({std::to_string(i * ny + j), x, y, ground(x, y), {}, 0});
            }
        for (int k = 0; k < 200; ++k) {
            const int row = 1 + k * 318 / 200;
            const int first = (k * 15) % (nx - 100);
            BreakLine line{{}, std::to_string(k)};
            for (int i = first; i < first + 100; ++i)
                line.points.push_back(std::uint32_t(i * ny + row));
            made.lines.push_back(std::move(line));
        }
        return made;
    }();
    return s;
}

const std::shared_ptr<const TriangleMesh>& corridorTinShared()
{
    static const std::shared_ptr<const TriangleMesh> mesh = buildTin(survey().points, survey().lines).mesh;
    return mesh;
}
const TriangleMesh& corridorTin() { return *corridorTinShared(); }

// 10 km: straights and two reverse pairs of arcs, within the corridor
// from (x0, y0) heading along X.
ChainCentreline route(double x0, double y0)
{
    ChainCentreline line(x0, y0, 0);
    line.straight(2000).arc(1500, 600).arc(-1500, 600).straight(2000).arc(-1200, 500).arc(1200, 500).straight(3800);
    return line;
}

void BM_TinFromMillionPoints(benchmark::State& state)
{
    const Survey& s = survey();
    std::size_t triangles = 0, bytes = 0;
    for (auto _ : state) {
        const TinBuild build = buildTin(s.points, s.lines);
        triangles = build.mesh->triangles().size();
        bytes = build.mesh->memoryBytes();
        benchmark::DoNotOptimize(build.mesh.get());
    }
    state.counters["points"] = double(s.points.size());
    state.counters["triangles"] = double(triangles);
    state.counters["tin_MB"] = double(bytes) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_TinFromMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GroundLine10km(benchmark::State& state)
{
    const TriangleMesh& mesh = corridorTin();
    const ChainCentreline line = route(0, 500);
    std::size_t points = 0;
    for (auto _ : state) {
        const TerrainGroundLine g = terrainGroundLine(line, mesh, {20, {}, {}, {}});
        points = g.pieces.empty() ? 0 : g.pieces.front().points().size();
        benchmark::DoNotOptimize(g.pieces.data());
    }
    state.counters["points"] = double(points);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_GroundLine10km)->Unit(benchmark::kMillisecond);

// The stretch a drag of one curve re-takes: 1.2 km.
void BM_GroundLineStretch(benchmark::State& state)
{
    const TriangleMesh& mesh = corridorTin();
    const ChainCentreline line = route(0, 500);
    for (auto _ : state)
        benchmark::DoNotOptimize(terrainGroundLine(line, mesh, {20, {}, 2000.0, 3200.0}).pieces.data());
}
BENCHMARK(BM_GroundLineStretch)->Unit(benchmark::kMillisecond);

// A job of a 10 km route in plan through the corridor (two curves of
// R 1500), its profile a 0.1 % grade, with the ground from the TIN.
Job corridorJob()
{
    Job job;
    job.plan.points = {{"", 0, 500, 0, 0, 0}, {"", 3300, 650, 1500, 0, 0}, {"", 6600, 350, 1500, 0, 0},
                       {"", 9950, 500, 0, 0, 0}};
    job.points = std::vector<AlignmentPoint>{{0, 100, 0}, {9900, 109.9, 0}};
    job.terrain = corridorTinShared();
    job.settings.terrain.groundFromTerrain = true;
    return job;
}

// The job's ground line taken along its plan and joined with its gaps.
void BM_JobGroundFromTerrain10km(benchmark::State& state)
{
    const Job job = corridorJob();
    std::size_t points = 0;
    for (auto _ : state) {
        const TerrainGroundTaking taking = groundFromTerrain(job);
        points = taking.ground.points().size();
        benchmark::DoNotOptimize(taking.ground.points().data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_JobGroundFromTerrain10km)->Unit(benchmark::kMillisecond);

// A move of one JD: the solution after it, from the one before (the ground
// line re-taken, the station table, the check and the earthwork on it).
void BM_JobSolutionAfterPlanMove10km(benchmark::State& state)
{
    Job job = corridorJob();
    std::shared_ptr<const JobSolution> solution = buildSolution(job);
    double shift = 0;
    for (auto _ : state) {
        shift = shift > 0 ? -1 : 1;
        job.plan.points[1].y += shift;
        solution = buildSolution(job, solution.get(), JobChange{});
        benchmark::DoNotOptimize(solution.get());
    }
    state.counters["ground_points"] = double(solution->ground.points().size());
}
BENCHMARK(BM_JobSolutionAfterPlanMove10km)->Unit(benchmark::kMillisecond);

std::vector<double> everyTwentyMetres()
{
    std::vector<double> stations;
    for (int k = 0; k <= 500; ++k)
        stations.push_back(k * 20.0);
    return stations;
}

void BM_CrossSections10km(benchmark::State& state)
{
    const TriangleMesh& mesh = corridorTin();
    const ChainCentreline line = route(0, 500);
    const std::vector<double> stations = everyTwentyMetres();
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<CrossSectionGround> sections = crossSectionGrounds(line, mesh, stations, 30, 30);
        points = 0;
        for (const CrossSectionGround& s : sections)
            points += s.left.size() + s.right.size();
        benchmark::DoNotOptimize(sections.data());
    }
    state.counters["sections"] = double(stations.size());
    state.counters["points"] = double(points);
}
BENCHMARK(BM_CrossSections10km)->Unit(benchmark::kMillisecond);

// A 10,000 × 10,000 DEM of 1 m cells, float32, tiled 256 × 256, written a
// band of rows at a time (never whole) into a scratch folder that is
// removed at exit.
class ScratchDem {
public:
    ScratchDem()
    {
        folder_ = std::filesystem::temp_directory_path() / ("talvenor-bench-dem-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "dem.tif").string();
        GDALAllRegister();
        GDALSetCacheMax64(16 * 1024 * 1024);  // as the reader keeps it, so peak_MB is the reader's
        const char* options[] = {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", nullptr};
        GDALDatasetH d = GDALCreate(GDALGetDriverByName("GTiff"), path_.c_str(), kSide, kSide, 1, GDT_Float32,
                                    const_cast<char**>(options));
        double transform[6] = {0, 1, 0, double(kSide), 0, -1};  // east 0, north 10,000 at the top left
        GDALSetGeoTransform(d, transform);
        GDALRasterBandH band = GDALGetRasterBand(d, 1);
        GDALSetRasterNoDataValue(band, -9999);
        std::vector<float> rows(std::size_t(kSide) * 256);
        for (int r0 = 0; r0 < kSide; r0 += 256) {
            const int n = std::min(256, kSide - r0);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < kSide; ++c)
                    rows[std::size_t(r) * kSide + std::size_t(c)] = float(ground(kSide - (r0 + r) - 0.5, c + 0.5));
            if (GDALRasterIO(band, GF_Write, 0, r0, kSide, n, rows.data(), kSide, n, GDT_Float32, 0, 0) != CE_None)
                std::abort();
        }
        GDALClose(d);
    }
    ~ScratchDem() { std::filesystem::remove_all(folder_); }
    const std::string& path() const { return path_; }
    static constexpr int kSide = 10000;

private:
    std::filesystem::path folder_;
    std::string path_;
};

const ScratchDem& scratchDem()
{
    static const ScratchDem dem;
    return dem;
}

void BM_DemOpenWithFirstPass(benchmark::State& state)
{
    const QString path = QString::fromStdString(scratchDem().path());
    for (auto _ : state) {
        const DemOpening dem = openDem(path);
        if (!dem.terrain)
            state.SkipWithError("DEM not opened");
        benchmark::DoNotOptimize(dem.terrain.get());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_DemOpenWithFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DemGroundLineAndSections10km(benchmark::State& state)
{
    DemOptions options;
    options.readEveryBlock = false;
    const DemOpening dem = openDem(QString::fromStdString(scratchDem().path()), options);
    const ChainCentreline line = route(0, 4000);
    const std::vector<double> stations = everyTwentyMetres();
    std::size_t points = 0;
    for (auto _ : state) {
        const TerrainGroundLine g = terrainGroundLine(line, *dem.terrain, {20, {}, {}, {}});
        const std::vector<CrossSectionGround> sections = crossSectionGrounds(line, *dem.terrain, stations, 30, 30);
        points = g.pieces.empty() ? 0 : g.pieces.front().points().size();
        benchmark::DoNotOptimize(sections.data());
    }
    state.counters["ground_points"] = double(points);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_DemGroundLineAndSections10km)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
