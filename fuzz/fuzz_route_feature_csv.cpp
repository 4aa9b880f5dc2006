// libFuzzer target: any bytes read as a route feature CSV without crashing;
// features that read obey the rules of a feature and are written and read
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calc/route_feature_rules.h"
#include "files/route_feature_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const RouteFeatureCsvResult read =
        readRouteFeatureCsv(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!read.errors.isEmpty()) {
        if (!read.features.empty())
            std::abort();
        return 0;
    }
    for (const RouteFeature& f : read.features)
        if (!routeFeatureProblem(f).empty())
            std::abort();
    const RouteFeatureCsvResult again = readRouteFeatureCsv(writeRouteFeatureCsv(read.features));
    if (!again.errors.isEmpty() || !(again.features == read.features))
        std::abort();
    return 0;
}
