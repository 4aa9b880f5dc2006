#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

class QPagedPaintDevice;
class QPrinter;

namespace talvenor {

class SheetSet;

// What a printed report holds: the profile sheets (纵断面设计图) on their
// paper, or without them the profile drawing to a stated scale; then the
// curve table and the station table, A4, header rows repeated on each page,
// page numbers and the file name on every page, Chinese text embedded.
struct ProfileReport {
    std::shared_ptr<const SheetSet> sheets;  // when given, the drawing pages are these
    std::shared_ptr<const VerticalAlignment> alignment;  // none: the tables alone
    GroundLine ground;
    ReportTable curveTable;
    ReportTable stationTable;
    QString fileName;               // shown on each page; empty for an unsaved profile
    double horizontalScale = 2000;  // the drawing at 1:horizontalScale ...
    double verticalScale = 200;     // ... and 1:verticalScale
};

// Lays the report out on a printer or PDF writer; returns the number of
// pages, 0 when nothing could be painted. Every device gets the same pages:
// one page layout for the whole job (a printer keeps the one it starts
// with), the sheets' paper when there are sheets (the printer is best set
// to its full page), else A4 across.
int paintProfileReport(QPagedPaintDevice& device, const ProfileReport& report);

// A page's heading as printed: its title and the note beside it (the scale,
// or that a table continues).
struct ReportPageHeading {
    QString title;
    QString note;
};
// The pages paintProfileReport lays out, in order, whatever the device.
std::vector<ReportPageHeading> profileReportPages(const ProfileReport& report);

}  // namespace talvenor
