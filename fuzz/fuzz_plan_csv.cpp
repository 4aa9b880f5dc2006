// libFuzzer target: any bytes read as a plan CSV without crashing; a file
// that reads either has points or errors, never both, its points are read
// back the same after being written, and a route is built from them or
// refused with problems, never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calc/plan/horizontal_alignment.h"
#include "files/plan_csv.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const PlanCsvResult read =
        readPlanCsv(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kFuzzBounds);
    if (read.errors.isEmpty() == read.plan.points.empty())
        std::abort();
    if (!read.errors.isEmpty())
        return 0;
    const PlanCsvResult again = readPlanCsv(writePlanCsv(read.plan), kFuzzBounds);
    if (!again.errors.isEmpty() || again.plan.points != read.plan.points)
        std::abort();
    auto built = HorizontalAlignment::build(read.plan);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&built)) {
        if (problems->empty())
            std::abort();
        return 0;
    }
    // A route's stations run forward and its points are where its pieces meet.
    const auto& route = std::get<HorizontalAlignment>(built);
    const std::vector<double> boundaries = route.elementBoundaries();
    for (std::size_t k = 1; k < boundaries.size(); ++k)
        if (!(boundaries[k] > boundaries[k - 1]))
            std::abort();
    return 0;
}
