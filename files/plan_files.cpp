#include "files/plan_files.h"

#include "files/alignment_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/landxml_plan.h"
#include "files/plan_csv.h"

namespace talvenor {

LoadedPlan loadPlanFile(const QString& path)
{
    LoadedPlan loaded;
    const std::optional<AlignmentFormat> format = alignmentFormatOf(path);
    if (!format) {
        loaded.errors << QStringLiteral("不认识的文件类型：平面文件应为 .csv、.txt 或 .xml");
        return loaded;
    }
    QString error;
    const std::optional<QByteArray> bytes =
        readRegularFile(path, *format == AlignmentFormat::Csv ? kMaxCsvBytes : kMaxLandXmlBytes, &error);
    if (!bytes) {
        loaded.errors << error;
        return loaded;
    }
    if (*format == AlignmentFormat::Csv) {
        PlanCsvResult read = readPlanCsv(*bytes);
        loaded.plan = std::move(read.plan);
        loaded.errors = std::move(read.errors);
    } else {
        LandXmlPlanResult read = readLandXmlPlan(*bytes);
        loaded.plan = std::move(read.plan);
        loaded.errors = std::move(read.errors);
    }
    return loaded;
}

bool savePlanCsv(const QString& path, const PlanLayout& plan, QString* error)
{
    return writeFileAtomically(path, writePlanCsv(plan), error);
}

}  // namespace talvenor
