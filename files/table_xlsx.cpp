#include "files/table_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <xlsxwriter.h>

#include "files/file_io.h"
#include "files/xlsx_check.h"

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
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法写入或读回临时文件（临时文件夹可能已满）");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入压缩内容失败（磁盘可能已满）");
    default:
        return QStringLiteral("写入失败（%1）").arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

// libxlsxwriter tells of its failures by printing to the C library's
// standard error ("[ERROR][packager.c:…]: …") as well as by its result
// codes; the codes are turned into the program's own message, so the
// printed lines go to the null device while the library works. (Messages
// of other threads in that moment go with them.)
class LibraryMessagesSilenced {
public:
    LibraryMessagesSilenced()
    {
#ifdef __GLIBC__
        null_ = std::fopen("/dev/null", "w");
        if (null_)
            saved_ = std::exchange(stderr, null_);
#endif
    }
    ~LibraryMessagesSilenced()
    {
#ifdef __GLIBC__
        if (null_) {
            stderr = saved_;
            std::fclose(null_);
        }
#endif
    }
    LibraryMessagesSilenced(const LibraryMessagesSilenced&) = delete;
    LibraryMessagesSilenced& operator=(const LibraryMessagesSilenced&) = delete;

private:
    std::FILE* null_ = nullptr;
    std::FILE* saved_ = nullptr;
};

// Bytes the library's temporary files may take at once, generously: the
// sheet's XML (a cell's tag with its figure, a row's tag) and the shared
// strings, the largest parts, which it writes out before it zips them. The
// rows are made one at a time while they are written, so texts are reckoned
// at a typical length; a longer one that does not fit is caught by the check
// of the finished workbook.
qint64 temporarySpaceNeeded(const ReportRows& table)
{
    const qint64 perRow = 64 + qint64(table.header.size()) * 96;
    return 1024 * 1024 + perRow * qint64(table.count + 1);
}

// A private folder (made for this workbook, only this user may enter it)
// for the library's temporary files: in the temporary folder when it has
// room for them, else beside the workbook when that has; nothing, with the
// reason, when neither has.
std::optional<QTemporaryDir> partsFolder(qint64 needed, const QString& besideWorkbook, QString* error)
{
    const QString temporary = QDir::tempPath();
    for (const QString& place : {temporary, besideWorkbook}) {
        const QStorageInfo storage(place);
        if (!storage.isValid() || storage.bytesAvailable() < needed)
            continue;
        QTemporaryDir folder(place + QStringLiteral("/.talvenor-xlsx-XXXXXX"));
        if (folder.isValid())
            return folder;
    }
    *error = QStringLiteral("临时文件夹（%1）和目标文件夹都没有足够的空间：写这个表格约需 %2 MB")
                 .arg(QDir::toNativeSeparators(temporary))
                 .arg((needed + 1024 * 1024 - 1) / (1024 * 1024));
    return std::nullopt;
}

// Writes the workbook with its temporary files in `partsFolder`; gives the
// rows of the sheet that have cells (the header included), false with a
// reason on the first failure the library reports.
bool writeWorkbook(const ReportRows& table, const QString& sheetName, const QByteArray& path,
                   const QByteArray& partsFolder, std::size_t* rowsWritten, QString* error)
{
    const LibraryMessagesSilenced silenced;
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(partsFolder.constData());
    // Rows go to the parts folder as they are written, so that a table of a
    // million rows holds one row in memory, not seven million cells; texts
    // are then written in their cells, which every reader takes.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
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
    bool cellInRow = false;
    auto keep = [&status, &cellInRow](lxw_error e) {
        cellInRow = true;
        if (status == LXW_NO_ERROR)
            status = e;
    };
    *rowsWritten = 0;
    auto endRow = [&] {
        if (std::exchange(cellInRow, false))
            ++*rowsWritten;
    };
    if (worksheet) {
        const auto columns = lxw_col_t(table.header.size());
        if (columns > 0) {
            worksheet_set_column(worksheet, 0, lxw_col_t(columns - 1), 12, nullptr);
            worksheet_freeze_panes(worksheet, 1, 0);
        }
        for (lxw_col_t c = 0; c < columns; ++c)
            keep(worksheet_write_string(worksheet, 0, c, table.header[c].c_str(), bold));
        endRow();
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
            endRow();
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
    return replaceFileAtomically(path, [&](const TemporaryFile& file, QString* reason) {
        const std::optional<QTemporaryDir> parts =
            partsFolder(temporarySpaceNeeded(table), QFileInfo(file.path).absolutePath(), reason);
        if (!parts)
            return false;
        std::size_t rows = 0;
        return writeWorkbook(table, sheetName, QFile::encodeName(file.path), QFile::encodeName(parts->path()), &rows,
                             reason)
               && checkWorkbookFile(file.path, rows, reason);
    }, error);
}

}  // namespace talvenor
