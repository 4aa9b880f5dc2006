#include "files/table_export.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#include <xlsxwriter.h>

namespace talvenor {
namespace {

// Excel's own bounds: rows per sheet, sheet name length and its forbidden characters.
constexpr size_t kMaxXlsxRows = 1048576;

QString validSheetName(const QString& wanted)
{
    QString name = wanted;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    name = name.left(31);
    if (name.isEmpty() || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name = QStringLiteral("Sheet1");
    return name;
}

QString xlsxErrorText(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法创建临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入压缩内容失败（磁盘可能已满）");
    default:
        return QStringLiteral("写入失败（错误 %1）").arg(int(error));
    }
}

// Writes the workbook; false with a reason on the first failure.
bool writeWorkbook(const ReportRows& table, const QString& sheetName, const QByteArray& path, QString* error)
{
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook) {
        *error = QStringLiteral("无法创建 XLSX 文件");
        return false;
    }
    const QByteArray sheet = validSheetName(sheetName).toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* fixed3 = workbook_add_format(workbook);
    format_set_num_format(fixed3, "0.000");

    lxw_error status = LXW_NO_ERROR;
    auto keep = [&status](lxw_error e) {
        if (status == LXW_NO_ERROR)
            status = e;
    };
    if (worksheet) {
        const auto columns = lxw_col_t(table.header.size());
        if (columns > 0) {
            worksheet_set_column(worksheet, 0, lxw_col_t(columns - 1), 12, nullptr);
            worksheet_freeze_panes(worksheet, 1, 0);
        }
        for (lxw_col_t c = 0; c < columns; ++c)
            keep(worksheet_write_string(worksheet, 0, c, table.header[c].c_str(), bold));
        std::vector<ReportCell> row;
        for (size_t index = 0; index < table.count; ++index) {
            table.fill(index, row);
            const auto r = lxw_row_t(index + 1);
            for (size_t c = 0; c < row.size(); ++c) {
                const ReportCell& cell = row[c];
                // A figure's cell holds the decimal shown, which is what its
                // double's shortest text reads.
                if (const auto* text = std::get_if<std::string>(&cell))
                    keep(worksheet_write_string(worksheet, r, lxw_col_t(c), text->c_str(), nullptr));
                else if (const auto* figure = std::get_if<Fixed3>(&cell); figure && !figure->isOverflow())
                    keep(worksheet_write_number(worksheet, r, lxw_col_t(c), figure->value(), fixed3));
                else if (figure)
                    keep(worksheet_write_string(worksheet, r, lxw_col_t(c), cellText(cell).c_str(), nullptr));
            }
        }
    } else {
        status = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    const lxw_error closed = workbook_close(workbook);  // frees the workbook in any case
    keep(closed);
    if (status != LXW_NO_ERROR) {
        *error = xlsxErrorText(status);
        return false;
    }
    return true;
}

}  // namespace

bool writeTableXlsx(const ReportTable& table, const QString& sheetName, const QString& path, QString* error)
{
    return writeTableXlsx(reportRows(table), sheetName, path, error);
}

bool writeTableXlsx(const ReportRows& table, const QString& sheetName, const QString& path, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (table.count + 1 > kMaxXlsxRows) {
        *error = QStringLiteral("表格有 %1 行，超过 XLSX 工作表 %2 行的上限")
                     .arg(table.count + 1)
                     .arg(kMaxXlsxRows);
        return false;
    }
    const QFileInfo given(path);
    if (given.exists() && !given.isFile()) {
        *error = QStringLiteral("目标不是普通文件");
        return false;
    }
    // A link is followed, so that the file it points to is what gets replaced.
    const QFileInfo target(given.isSymLink() && given.exists() ? given.canonicalFilePath() : given.absoluteFilePath());
    // A temporary file beside the target, so the final rename stays on one
    // file system and replaces the old file in one step.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) {
        *error = QStringLiteral("无法在目标文件夹中创建临时文件：%1").arg(temporary.errorString());
        return false;
    }
    temporary.close();
    const QString temporaryPath = temporary.fileName();
    if (!writeWorkbook(table, sheetName, QFile::encodeName(temporaryPath), error))
        return false;
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    temporary.setPermissions(target.exists() ? QFile::permissions(path)
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporaryPath.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        *error = QStringLiteral("无法替换目标文件：%1").arg(QString::fromLocal8Bit(ec.message()));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace talvenor
