// libFuzzer target: any bytes read as the plan of a LandXML file (its
// CoordGeom, or the project file's typed points) without crashing; a file
// whose plan reads either has points or errors, never both; a plan that is
// a valid route, written into a project file, is read back the same, to
// the last bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calc/plan/horizontal_alignment.h"
#include "files/landxml_plan.h"
#include "files/project_file.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const LandXmlPlanResult read =
        readLandXmlPlan(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kFuzzBounds);
    if (read.errors.isEmpty() == read.plan.points.empty())
        std::abort();
    if (!read.errors.isEmpty())
        return 0;
    if (!std::holds_alternative<HorizontalAlignment>(HorizontalAlignment::build(read.plan)))
        return 0;
    Job job;
    job.plan = read.plan;
    const QByteArray written = writeProjectFile(job, read.alignmentName);
    const LandXmlPlanResult again = readLandXmlPlan(written, kFuzzBounds);
    if (!again.errors.isEmpty() || again.plan != read.plan)
        std::abort();
    const ProjectFileResult project = readProjectFile(written, kFuzzBounds);
    if (!project.errors.isEmpty() || !project.planErrors.isEmpty() || project.project.plan != read.plan)
        std::abort();
    return 0;
}
