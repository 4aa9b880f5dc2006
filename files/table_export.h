#pragma once

#include <QByteArray>
#include <QString>

#include "calc/report_tables.h"

namespace talvenor {

// CSV: the header and the rows, numbers with three decimals, fields quoted
// where they need it, CR LF line ends; UTF-8 with a BOM when `withBom` (for
// spreadsheets on Chinese Windows), without one for standard output.
QByteArray tableCsv(const ReportRows& table, bool withBom);
QByteArray tableCsv(const ReportTable& table, bool withBom);

// XLSX through libxlsxwriter: a bold header row, numbers as numeric cells in
// the format 0.000, texts as texts. Saved through replaceFileAtomically
// (file_io.h), as every file is; the library's own temporary files go to a
// private folder whose free space is checked first (in the temporary folder,
// else beside `path`), and the finished workbook is checked (checkWorkbook)
// before it replaces anything. `error` gets a Chinese reason.
bool writeTableXlsx(const ReportRows& table, const QString& sheetName, const QString& path, QString* error);
bool writeTableXlsx(const ReportTable& table, const QString& sheetName, const QString& path,
                    QString* error);

}  // namespace talvenor
