#pragma once

#include <string>
#include <vector>

#include "calc/sheet/drawing_sink.h"

// A sink that keeps what a sheet set draws, sheet by sheet, for the tests
// to measure.
struct RecordedLine {
    talvenor::SheetLayer layer;
    talvenor::LineStyle style;
    std::vector<talvenor::PaperPoint> points;
    bool closed = false;
};

struct RecordedSheet {
    int index = -1;
    int count = 0;
    double width = 0, height = 0;
    std::vector<RecordedLine> lines;
    std::vector<talvenor::SheetText> texts;
    std::vector<std::vector<talvenor::PaperPoint>> fills;
    std::vector<std::pair<talvenor::PaperPoint, double>> circles;

    // The texts that read exactly `content`.
    std::vector<talvenor::SheetText> textsReading(const std::string& content) const
    {
        std::vector<talvenor::SheetText> found;
        for (const auto& t : texts)
            if (t.text == content)
                found.push_back(t);
        return found;
    }
    std::vector<RecordedLine> linesOn(talvenor::SheetLayer layer) const
    {
        std::vector<RecordedLine> found;
        for (const auto& l : lines)
            if (l.layer == layer)
                found.push_back(l);
        return found;
    }
};

class RecordingSink : public talvenor::DrawingSink {
public:
    std::vector<RecordedSheet> sheets;
    bool balanced = true;  // every beginSheet met its endSheet, and nothing drawn outside

    void beginSheet(int index, int count, double width, double height) override
    {
        balanced = balanced && !open_;
        open_ = true;
        sheets.push_back({index, count, width, height, {}, {}, {}, {}});
    }
    void polyline(talvenor::SheetLayer layer, const talvenor::LineStyle& style,
                  std::span<const talvenor::PaperPoint> points, bool closed) override
    {
        current().lines.push_back({layer, style, {points.begin(), points.end()}, closed});
    }
    void circle(talvenor::SheetLayer, const talvenor::LineStyle&, talvenor::PaperPoint centre, double radius) override
    {
        current().circles.push_back({centre, radius});
    }
    void fill(talvenor::SheetLayer, std::span<const talvenor::PaperPoint> corners) override
    {
        current().fills.emplace_back(corners.begin(), corners.end());
    }
    void text(talvenor::SheetLayer layer, const talvenor::SheetText& text) override
    {
        balanced = balanced && layer == talvenor::SheetLayer::Text;
        current().texts.push_back(text);
    }
    void endSheet() override
    {
        balanced = balanced && open_;
        open_ = false;
    }

private:
    RecordedSheet& current()
    {
        if (!open_) {
            balanced = false;
            if (sheets.empty())
                sheets.emplace_back();
        }
        return sheets.back();
    }
    bool open_ = false;
};
