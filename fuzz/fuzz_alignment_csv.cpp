// libFuzzer target: any bytes read as an alignment CSV without crashing; a
// file that reads either has points or errors, never both, and its points
// are read back the same after being written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/alignment_csv.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const AlignmentCsvResult read =
        readAlignmentCsv(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kFuzzBounds);
    if (read.errors.isEmpty() == read.points.empty())
        std::abort();
    if (!read.errors.isEmpty())
        return 0;
    const AlignmentCsvResult again = readAlignmentCsv(writeAlignmentCsv(read.points), kFuzzBounds);
    if (!again.errors.isEmpty() || again.points != read.points)
        std::abort();
    return 0;
}
