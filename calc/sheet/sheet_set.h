#pragma once

#include "calc/job.h"
#include "calc/sheet/drawing_sink.h"
#include "calc/sheet/sheet_plan.h"

namespace talvenor {

// The profile sheets (纵断面设计图) of an alignment: composed once here and
// drawn to any sink, the screen, a printer, a PDF or a DXF file alike. The
// source's alignment, ground line and features must outlive it.
class SheetSet {
public:
    SheetSet(const SheetSource& source, const SheetSettings& settings);

    int count() const { return int(plan_.sheets.size()); }
    const SheetPlan& plan() const { return plan_; }
    const SheetSettings& settings() const { return settings_; }
    double paperWidth() const { return plan_.layout.paperWidth; }
    double paperHeight() const { return plan_.layout.paperHeight; }

    // Sheet `index` (from 0), between the sink's beginSheet and endSheet.
    void draw(int index, DrawingSink& sink) const;
    void drawAll(DrawingSink& sink) const;

private:
    SheetSource source_;
    SheetSettings settings_;
    SheetPlan plan_;
};

}  // namespace talvenor
