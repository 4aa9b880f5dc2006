// libFuzzer target: any bytes read as a ground line CSV without crashing; a
// ground line that reads has strictly increasing chainages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/alignment_csv.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const GroundCsvResult read =
        readGroundCsv(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kFuzzBounds);
    if (read.errors.isEmpty() == read.ground.empty())
        std::abort();
    const auto& points = read.ground.points();
    for (std::size_t k = 1; k < points.size(); ++k)
        if (!(points[k].chainage > points[k - 1].chainage))
            std::abort();
    return 0;
}
