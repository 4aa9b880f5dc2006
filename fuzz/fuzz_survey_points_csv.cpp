// libFuzzer target: any bytes read as survey points and, against those
// points, as break lines, then triangulated, without crashing; what reads
// is whole (points with finite figures, break lines of known points) and
// a TIN built from it gives finite heights.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/survey_points_csv.h"
#include "fuzz/fuzz_terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SurveyPointsCsvResult points = readSurveyPointsCsv(bytes, kFuzzTerrainBounds);
    if (points.errors.isEmpty() == points.points.empty())
        std::abort();
    for (const SurveyPoint& p : points.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
    const BreakLinesCsvResult lines = readBreakLinesCsv(bytes, points.points, kFuzzTerrainBounds);
    if (!lines.errors.isEmpty() && !lines.lines.empty())
        std::abort();
    for (const BreakLine& line : lines.lines)
        for (std::uint32_t k : line.points)
            if (k >= points.points.size())
                std::abort();
    checkTin(buildTin(points.points, lines.lines));
    return 0;
}
