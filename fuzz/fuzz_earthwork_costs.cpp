// libFuzzer target: any bytes read as a unit-price file without crashing;
// prices that read are in range, and are written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/earthwork_costs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const EarthworkCostsResult read =
        readEarthworkCosts(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!read.errors.isEmpty()) {
        if (!(read.costs == EarthworkCosts{}))
            std::abort();
        return 0;
    }
    if (earthworkCostsProblem(read.costs))
        std::abort();
    const EarthworkCostsResult again = readEarthworkCosts(writeEarthworkCosts(read.costs));
    if (!again.errors.isEmpty() || !(again.costs == read.costs))
        std::abort();
    return 0;
}
