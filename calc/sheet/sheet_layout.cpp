#include "calc/sheet/sheet_layout.h"

namespace talvenor {
namespace {

double bandHeight(SheetBand band)
{
    switch (band) {
    case SheetBand::HorizontalAlignment: return 12;
    case SheetBand::Stations: return 22;  // "K12+345.678" upright
    case SheetBand::Ground:
    case SheetBand::Design:
    case SheetBand::FillCut: return 16;
    case SheetBand::Fill:
    case SheetBand::Cut: return 14;
    case SheetBand::GradeLength: return 12;
    case SheetBand::VerticalCurves: return 16;
    case SheetBand::Geology: return 12;
    }
    return 12;
}

}  // namespace

std::vector<std::string_view> sheetBandTitle(SheetBand band)
{
    switch (band) {
    case SheetBand::HorizontalAlignment: return {"直线及平曲线"};
    case SheetBand::Stations: return {"里程桩号"};
    case SheetBand::Ground: return {"地面高程"};
    case SheetBand::Design: return {"设计高程"};
    case SheetBand::FillCut: return {"填挖高度"};
    case SheetBand::Fill: return {"填高"};
    case SheetBand::Cut: return {"挖深"};
    case SheetBand::GradeLength: return {"坡度(%)", "坡长(m)"};
    case SheetBand::VerticalCurves: return {"竖曲线"};
    case SheetBand::Geology: return {"地质概况"};
    }
    return {};
}

const BandSlot* SheetLayout::band(SheetBand which) const
{
    for (const BandSlot& slot : bands)
        if (slot.band == which)
            return &slot;
    return nullptr;
}

double paperWidth(SheetPaper paper)
{
    switch (paper) {
    case SheetPaper::A4: return 297;
    case SheetPaper::A3: return 420;
    case SheetPaper::A1: return 841;
    }
    return 420;
}

double paperHeight(SheetPaper paper)
{
    switch (paper) {
    case SheetPaper::A4: return 210;
    case SheetPaper::A3: return 297;
    case SheetPaper::A1: return 594;
    }
    return 297;
}

double paperMargin(SheetPaper paper)
{
    return paper == SheetPaper::A1 ? 10 : 5;
}

SheetLayout sheetLayout(const SheetSettings& settings)
{
    SheetLayout layout;
    layout.paperWidth = paperWidth(settings.paper);
    layout.paperHeight = paperHeight(settings.paper);
    const double margin = paperMargin(settings.paper);
    layout.frame = {kBindingMargin, margin, layout.paperWidth - margin, layout.paperHeight - margin};
    layout.titleBlock = {layout.frame.left, layout.frame.bottom, layout.frame.right,
                         layout.frame.bottom + kTitleBlockHeight};

    std::vector<SheetBand> order;
    if (settings.horizontalBand)
        order.push_back(SheetBand::HorizontalAlignment);
    order.push_back(SheetBand::Stations);
    order.push_back(SheetBand::Ground);
    order.push_back(SheetBand::Design);
    if (settings.fillCutSplit) {
        order.push_back(SheetBand::Fill);
        order.push_back(SheetBand::Cut);
    } else {
        order.push_back(SheetBand::FillCut);
    }
    order.push_back(SheetBand::GradeLength);
    if (settings.curvesInBand)
        order.push_back(SheetBand::VerticalCurves);
    if (!settings.geology.empty())
        order.push_back(SheetBand::Geology);

    double y = layout.titleBlock.top;
    for (SheetBand band : order) {
        const double height = bandHeight(band);
        layout.bands.push_back({band, {layout.frame.left, y, layout.frame.right, y + height}});
        y += height;
    }
    layout.drawing = {layout.frame.left, y, layout.frame.right, layout.frame.top};
    layout.titleRight = layout.frame.left + kBandTitleWidth;
    layout.dataLeft = layout.titleRight + kDataLeftMargin;
    layout.dataRight = layout.frame.right - kDataRightMargin;
    return layout;
}

}  // namespace talvenor
