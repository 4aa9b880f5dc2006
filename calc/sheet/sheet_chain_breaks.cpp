// The chain breaks on the drawing: a dashed upright at each break's place
// across the drawing, with both its stations and its kind and length, as
// designers mark a 断链 on the profile.
#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"

namespace talvenor {

void drawSheetChainBreaks(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings)
{
    const Stationing& stationing = source.stationing();
    const SheetBox drawing = canvas.drawingBox();
    for (std::size_t k = 0; k < stationing.breaks().size(); ++k) {
        const double at = stationing.breakChainage(k);
        if (!canvas.covers(at))
            continue;
        const double x = canvas.x(at);
        canvas.line(SheetLayer::Features, kDashedLine, {x, drawing.bottom}, {x, drawing.top});
        const std::string text = "断链 " + sheetStationText(stationing, at, settings.stationDecimals) + " "
                                 + stationing.breakRemark(k);
        canvas.text(text, {x - kUprightGap, drawing.bottom + kUprightGap}, kFigureTextHeight, TextHAlign::Left,
                    TextVAlign::Baseline, 90);
    }
}

}  // namespace talvenor
