// libFuzzer target: any bytes read as a project file without crashing; a
// project that reads is written and read back the same, to the last bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/project_file.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const ProjectFileResult read =
        readProjectFile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kFuzzBounds);
    if (!read.errors.isEmpty()) {
        if (!read.project.points.empty() || !read.project.features.empty())
            std::abort();
        return 0;
    }
    const ProjectFileResult again = readProjectFile(writeProjectFile(read.project, read.profileName), kFuzzBounds);
    if (!again.errors.isEmpty() || !again.hasSettings)
        std::abort();
    const Job& a = read.project;
    const Job& b = again.project;
    if (!(a.points == b.points) || !(a.ground.points() == b.ground.points()) || !(a.features == b.features)
        || !(a.settings == b.settings) || !(a.plan == b.plan) || !(a.chainBreaks == b.chainBreaks))
        std::abort();
    return 0;
}
