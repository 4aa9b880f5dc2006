#pragma once

#include <QColor>
#include <QFont>
#include <QTransform>

#include "calc/sheet/drawing_sink.h"

class QPainter;

namespace talvenor {

// Draws sheets with a QPainter: the screen preview, a printer and a PDF
// writer alike. Paper millimetres (y up) reach the device through
// `paperToDevice`, a scale and a flip; texts stay texts (searchable in a
// PDF), narrowed as every output narrows them. Black on white, the grid grey.
class PainterSheetSink : public DrawingSink {
public:
    PainterSheetSink(QPainter& painter, const QTransform& paperToDevice);

    // The transform that puts a sheet of this height (mm) at a device's top
    // left corner with `dotsPerMm` device units to the millimetre.
    static QTransform paperTransform(double paperHeightMm, double dotsPerMm);
    // The faces sheets are written in: the 仿宋 built into the program (FandolFang) first.
    static QFont sheetFont();

    void beginSheet(int index, int count, double widthMm, double heightMm) override;
    void polyline(SheetLayer layer, const LineStyle& style, std::span<const PaperPoint> points,
                  bool closed) override;
    void circle(SheetLayer layer, const LineStyle& style, PaperPoint centre, double radius) override;
    void fill(SheetLayer layer, std::span<const PaperPoint> corners) override;
    void text(SheetLayer layer, const SheetText& text) override;
    void endSheet() override;

private:
    QPointF device(PaperPoint p) const { return paperToDevice_.map(QPointF(p.x, p.y)); }
    QPen pen(SheetLayer layer, const LineStyle& style) const;
    QColor colour(SheetLayer layer) const;

    QPainter& painter_;
    QTransform paperToDevice_;
    double unitsPerMm_ = 1;
    QFont font_;
    double capHeightPerPixel_ = 0.7;  // the face's capital height per pixel of size
};

}  // namespace talvenor
