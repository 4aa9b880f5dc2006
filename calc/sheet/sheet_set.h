#pragma once

#include <memory>
#include <string>

#include "calc/job.h"
#include "calc/sheet/drawing_sink.h"
#include "calc/sheet/sheet_plan.h"
#include "calc/sheet/sheet_source.h"

namespace talvenor {

// The profile sheets (纵断面设计图) of an alignment: composed once here and
// drawn to any sink, the screen, a printer, a PDF or a DXF file alike. The
// source's alignment, ground line and features must outlive it. Its exact
// figures are worked out once and kept as sheets are drawn, so one thread
// draws it at a time.
class SheetSet {
public:
    SheetSet(const SheetSource& source, const SheetSettings& settings);
    ~SheetSet();
    SheetSet(const SheetSet&) = delete;
    SheetSet& operator=(const SheetSet&) = delete;

    int count() const { return int(plan_.sheets.size()); }
    const SheetPlan& plan() const { return plan_; }
    const SheetSettings& settings() const { return settings_; }
    double paperWidth() const { return plan_.layout.paperWidth; }
    double paperHeight() const { return plan_.layout.paperHeight; }
    // Why there are no sheets (settings that would need too many, say); empty
    // where there are, or where there is nothing to draw.
    const std::string& refusal() const { return plan_.refusal; }
    // Where the lines do not fit even with datum steps, with the
    // exaggeration that would do; empty when they fit.
    std::string fitMessage() const { return sheetFitMessage(plan_, settings_); }

    // Sheet `index` (from 0), between the sink's beginSheet and endSheet.
    void draw(int index, DrawingSink& sink) const;
    void drawAll(DrawingSink& sink) const;

private:
    std::unique_ptr<IndexedSheetSource> source_;
    SheetSettings settings_;
    SheetPlan plan_;
};

}  // namespace talvenor
