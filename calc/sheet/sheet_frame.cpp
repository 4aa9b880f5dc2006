// The frame and the title block (图框与图签).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

constexpr double kCellPadding = 2;  // mm each side of a cell's text
constexpr double kTitleRowHeight = kTitleBlockHeight / 2;

// One cell of a title block row: its text, its height, the least width it
// needs and whether it takes a share of the row's spare width.
struct TitleCell {
    std::string text;
    double textHeight = kLabelTextHeight;
    double minWidth = 0;
    bool grows = false;
};

TitleCell label(std::string text)
{
    const double width = sheetTextWidth(text, kLabelTextHeight) + 2 * kCellPadding;
    return {std::move(text), kLabelTextHeight, width, false};
}

TitleCell value(std::string text, double minWidth, double textHeight = kLabelTextHeight)
{
    return {std::move(text), textHeight, minWidth, true};
}

// "2000": a scale as a drawing writes it.
std::string scaleFigure(double scale)
{
    return roundedDecimal(scale).trimmedText();
}

void drawTitleRow(SheetCanvas& canvas, std::vector<TitleCell> cells, double bottom)
{
    const SheetBox& block = canvas.layout().titleBlock;
    double needed = 0;
    double growing = 0;
    for (const TitleCell& cell : cells) {
        needed += cell.minWidth;
        if (cell.grows)
            growing += cell.minWidth;
    }
    const double spare = std::max(0.0, block.width() - needed);
    double left = block.left;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        TitleCell& cell = cells[k];
        double width = cell.minWidth + (cell.grows && growing > 0 ? spare * cell.minWidth / growing : 0);
        if (k + 1 == cells.size())
            width = block.right - left;
        if (k > 0)
            canvas.line(SheetLayer::Frame, kThinLine, {left, bottom}, {left, bottom + kTitleRowHeight});
        if (!cell.text.empty()) {
            // A text longer than its cell is written smaller, down to the figures' height.
            double height = cell.textHeight;
            const double room = width - 2 * kCellPadding;
            const double textWidth = sheetTextWidth(cell.text, height);
            if (textWidth > room)
                height = std::max(kFigureTextHeight, height * room / textWidth);
            canvas.text(cell.text, {left + width / 2, bottom + kTitleRowHeight / 2}, height, TextHAlign::Center,
                        TextVAlign::Middle);
        }
        left += width;
    }
}

}  // namespace

void drawSheetFrame(SheetCanvas& canvas, const SheetSettings& settings, int index, int count)
{
    const SheetLayout& layout = canvas.layout();
    // The paper's edge, thin, and the frame, thick.
    canvas.polyline(SheetLayer::Frame, kThinLine,
                    {{0, 0}, {layout.paperWidth, 0}, {layout.paperWidth, layout.paperHeight}, {0, layout.paperHeight}},
                    true);
    const SheetBox& f = layout.frame;
    canvas.polyline(SheetLayer::Frame, kThickLine, {{f.left, f.bottom}, {f.right, f.bottom}, {f.right, f.top}, {f.left, f.top}},
                    true);

    const SheetBox& block = layout.titleBlock;
    canvas.line(SheetLayer::Frame, kThickLine, {block.left, block.top}, {block.right, block.top});
    const double middle = block.bottom + kTitleRowHeight;
    canvas.line(SheetLayer::Frame, kThinLine, {block.left, middle}, {block.right, middle});

    const SheetScale scale = sheetScale(settings);
    drawTitleRow(canvas,
                 {label("项目名称"), value(settings.projectName, 60), label("图名"),
                  value("纵断面设计图", 48, kTitleTextHeight), label("图号"), value(settings.drawingNumber, 30)},
                 middle);
    drawTitleRow(canvas,
                 {label("比例"),
                  value("横 1:" + scaleFigure(scale.horizontal) + "  竖 1:" + scaleFigure(scale.vertical), 44),
                  label("设计"), value("", 18), label("复核"), value("", 18), label("审核"), value("", 18),
                  label("日期"), value("", 22),
                  value("第 " + std::to_string(index + 1) + " 页  共 " + std::to_string(count) + " 页", 36)},
                 block.bottom);
}

}  // namespace talvenor
