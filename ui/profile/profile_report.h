#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "calc/report_tables.h"

class QPagedPaintDevice;
class QPrinter;

namespace talvenor {

class SheetSet;

// What a printed report holds: the profile sheets (纵断面设计图) on their
// paper, then the curve table and the station table with their header rows
// repeated on each page, page numbers and the file name on every table page,
// Chinese text embedded.
struct ProfileReport {
    std::shared_ptr<const SheetSet> sheets;  // none (no valid profile): the tables alone
    ReportTable curveTable;
    ReportTable stationTable;
    // The route in plan's tables, after those of the profile (empty: none).
    ReportTable planCurveTable;
    ReportTable coordinateTable;
    QString fileName;  // shown on each table page; empty for an unsaved profile
};

// Lays the report out on a printer or PDF writer; returns the number of
// pages, 0 when nothing could be painted. Every device gets the same pages:
// one page layout for the whole job (a printer keeps the one it starts
// with), the sheets' paper when there are sheets (the printer is best set
// to its full page), else A4 across.
int paintProfileReport(QPagedPaintDevice& device, const ProfileReport& report);

// A page's heading as printed: its title and the note beside it (that a
// table continues).
struct ReportPageHeading {
    QString title;
    QString note;
};
// The pages paintProfileReport lays out, in order, whatever the device.
std::vector<ReportPageHeading> profileReportPages(const ProfileReport& report);

}  // namespace talvenor
