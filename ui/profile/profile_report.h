#pragma once

#include <QString>

#include <memory>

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

// Lays the report out on a printer or PDF writer (set to A4 by the caller or
// here); returns the number of pages, 0 when nothing could be painted. A
// printer keeps one page layout for a job: with sheets, every page is on the
// sheets' paper, and the printer is best set to its full page.
int paintProfileReport(QPagedPaintDevice& device, const ProfileReport& report);

}  // namespace talvenor
