#include "files/alignment_files.h"

#include <QFileInfo>

#include "files/alignment_csv.h"
#include "files/file_io.h"
#include "files/landxml.h"

namespace talvenor {

std::optional<AlignmentFormat> alignmentFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1StringView("csv") || suffix == QLatin1StringView("txt"))
        return AlignmentFormat::Csv;
    if (suffix == QLatin1StringView("xml"))
        return AlignmentFormat::LandXml;
    return std::nullopt;
}

namespace {

QString unknownSuffix()
{
    return QStringLiteral("不认识的文件类型：纵断面文件应为 .csv、.txt 或 .xml");
}

// The file's format by its suffix and its bytes, read up to the bound of the
// format's reader; nothing, with the reason in `errors`, when the suffix is
// not known (`unknownSuffixError`) or the file cannot be read.
struct FormatAndBytes {
    AlignmentFormat format;
    QByteArray bytes;
};
std::optional<FormatAndBytes> readAlignmentFormatFile(const QString& path, const QString& unknownSuffixError,
                                                      QStringList* errors)
{
    const std::optional<AlignmentFormat> format = alignmentFormatOf(path);
    if (!format) {
        *errors << unknownSuffixError;
        return std::nullopt;
    }
    const qint64 bound = *format == AlignmentFormat::Csv ? kMaxCsvBytes : kMaxLandXmlBytes;
    QString error;
    // One byte past the bound tells the readers that the file goes on.
    std::optional<QByteArray> bytes = readRegularFile(path, bound, &error);
    if (!bytes) {
        *errors << error;
        return std::nullopt;
    }
    return FormatAndBytes{*format, std::move(*bytes)};
}

}  // namespace

LoadedAlignment loadAlignmentFile(const QString& path)
{
    LoadedAlignment loaded;
    const std::optional<FormatAndBytes> file = readAlignmentFormatFile(path, unknownSuffix(), &loaded.errors);
    if (!file)
        return loaded;
    if (file->format == AlignmentFormat::Csv) {
        AlignmentCsvResult read = readAlignmentCsv(file->bytes);
        loaded.points = std::move(read.points);
        loaded.errors = std::move(read.errors);
    } else {
        LandXmlResult read = readLandXml(file->bytes);
        loaded.points = std::move(read.points);
        loaded.ground = std::move(read.ground);
        loaded.errors = std::move(read.errors);
        loaded.groundErrors = std::move(read.groundErrors);
    }
    return loaded;
}

LoadedGround loadGroundFile(const QString& path)
{
    LoadedGround loaded;
    const std::optional<FormatAndBytes> file = readAlignmentFormatFile(
        path, QStringLiteral("不认识的文件类型：地面线文件应为 .csv、.txt 或 .xml"), &loaded.errors);
    if (!file)
        return loaded;
    if (file->format == AlignmentFormat::Csv) {
        GroundCsvResult read = readGroundCsv(file->bytes);
        loaded.ground = std::move(read.ground);
        loaded.errors = std::move(read.errors);
    } else {
        LandXmlResult read = readLandXml(file->bytes);
        loaded.errors = std::move(read.errors);
        loaded.errors << read.groundErrors;
        if (loaded.errors.isEmpty() && read.ground.empty())
            loaded.errors << QStringLiteral("文件中没有地面线（ProfSurf）");
        else
            loaded.ground = std::move(read.ground);
    }
    return loaded;
}

bool saveAlignmentFile(const QString& path, const std::vector<AlignmentPoint>& points, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const std::optional<AlignmentFormat> format = alignmentFormatOf(path);
    if (!format) {
        *error = unknownSuffix();
        return false;
    }
    if (*format == AlignmentFormat::Csv)
        return writeFileAtomically(path, writeAlignmentCsv(points), error);

    auto built = VerticalAlignment::build(points);
    if (const auto* problems = std::get_if<std::vector<AlignmentProblem>>(&built)) {
        QStringList lines;
        for (const AlignmentProblem& p : *problems)
            lines << QString::fromStdString(p.message);
        *error = QStringLiteral("纵断面有错误，不能存为 LandXML：\n%1").arg(lines.join(QLatin1Char('\n')));
        return false;
    }
    const auto& alignment = std::get<VerticalAlignment>(built);
    return writeFileAtomically(path, writeLandXml(alignment, QFileInfo(path).completeBaseName()), error);
}

}  // namespace talvenor
