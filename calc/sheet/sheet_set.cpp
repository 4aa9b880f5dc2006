#include "calc/sheet/sheet_set.h"

#include "calc/sheet/sheet_canvas.h"

namespace talvenor {

SheetSet::SheetSet(const SheetSource& source, const SheetSettings& settings)
    : source_(std::make_unique<IndexedSheetSource>(source)), settings_(settings), plan_(planSheets(*source_, settings))
{
}

SheetSet::~SheetSet() = default;

void SheetSet::draw(int index, DrawingSink& sink) const
{
    if (index < 0 || index >= count())
        return;
    sink.beginSheet(index, count(), plan_.layout.paperWidth, plan_.layout.paperHeight);
    SheetCanvas canvas(plan_, std::size_t(index), sink);
    drawSheetGrid(canvas);
    drawSheetBands(canvas, *source_, settings_);
    drawSheetLines(canvas, *source_);
    drawSheetCurves(canvas, *source_, settings_);
    drawSheetFeatures(canvas, *source_, settings_);
    drawSheetChainBreaks(canvas, *source_, settings_);
    drawSheetFrame(canvas, settings_, index, count());
    sink.endSheet();
}

void SheetSet::drawAll(DrawingSink& sink) const
{
    for (int k = 0; k < count(); ++k)
        draw(k, sink);
}

}  // namespace talvenor
