#include "calc/sheet/drawing_sink.h"

namespace talvenor {

std::string_view sheetLayerName(SheetLayer layer)
{
    switch (layer) {
    case SheetLayer::Frame: return "FRAME";
    case SheetLayer::Grid: return "GRID";
    case SheetLayer::GroundLine: return "GROUND_LINE";
    case SheetLayer::DesignLine: return "DESIGN_LINE";
    case SheetLayer::CurveElements: return "CURVE_ELEMENTS";
    case SheetLayer::Features: return "FEATURES";
    case SheetLayer::Bands: return "BANDS";
    case SheetLayer::Text: return "TEXT";
    }
    return "0";
}

int sheetLayerColourIndex(SheetLayer layer)
{
    // 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 black/white, 8 grey.
    switch (layer) {
    case SheetLayer::Frame: return 7;
    case SheetLayer::Grid: return 8;
    case SheetLayer::GroundLine: return 3;
    case SheetLayer::DesignLine: return 1;
    case SheetLayer::CurveElements: return 4;
    case SheetLayer::Features: return 6;
    case SheetLayer::Bands: return 7;
    case SheetLayer::Text: return 7;
    }
    return 7;
}

}  // namespace talvenor
