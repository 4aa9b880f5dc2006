#include "files/sheet_painter_sink.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "files/sheet_face/sheet_face.h"

namespace talvenor {
namespace {

// Dashes of a dashed line, mm of paper.
constexpr double kDashMm = 3;
constexpr double kGapMm = 1.5;
// A face's size is set in pixels of this size to measure it.
constexpr double kMeasureSize = 100;

}  // namespace

PainterSheetSink::PainterSheetSink(QPainter& painter, const QTransform& paperToDevice)
    : painter_(painter), paperToDevice_(paperToDevice)
{
    unitsPerMm_ = std::sqrt(std::abs(paperToDevice_.determinant()));
    font_ = sheetFont();
    QFont probe = font_;
    probe.setPixelSize(int(kMeasureSize));
    const QFontMetricsF metrics(probe);
    if (metrics.capHeight() > 0)
        capHeightPerPixel_ = metrics.capHeight() / kMeasureSize;
}

QTransform PainterSheetSink::paperTransform(double paperHeightMm, double dotsPerMm)
{
    return QTransform(dotsPerMm, 0, 0, -dotsPerMm, 0, paperHeightMm * dotsPerMm);
}

QFont PainterSheetSink::sheetFont()
{
    // 仿宋, as drawing standards write: the face built into the program,
    // else an installed one, else a Song face, else any face with the
    // characters.
    QStringList families;
    if (const QString builtIn = sheetFaceFamily(); !builtIn.isEmpty())
        families << builtIn;
    families << QStringLiteral("FandolFang") << QStringLiteral("FangSong") << QStringLiteral("仿宋")
             << QStringLiteral("AR PL UMing CN") << QStringLiteral("Noto Serif CJK SC")
             << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC");
    QFont font;
    font.setFamilies(families);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void PainterSheetSink::beginSheet(int, int, double, double)
{
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterSheetSink::endSheet()
{
    painter_.restore();
}

QColor PainterSheetSink::colour(SheetLayer layer) const
{
    return layer == SheetLayer::Grid ? QColor(185, 185, 185) : QColor(Qt::black);
}

QPen PainterSheetSink::pen(SheetLayer layer, const LineStyle& style) const
{
    const double width = style.weight * unitsPerMm_;
    QPen pen(colour(layer), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (style.dash == LineDash::Dashed)
        pen.setDashPattern({kDashMm / style.weight, kGapMm / style.weight});
    return pen;
}

void PainterSheetSink::polyline(SheetLayer layer, const LineStyle& style, std::span<const PaperPoint> points,
                                bool closed)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const PaperPoint& p : points)
        polygon << device(p);
    painter_.setPen(pen(layer, style));
    painter_.setBrush(Qt::NoBrush);
    if (closed)
        painter_.drawPolygon(polygon);
    else
        painter_.drawPolyline(polygon);
}

void PainterSheetSink::circle(SheetLayer layer, const LineStyle& style, PaperPoint centre, double radius)
{
    painter_.setPen(pen(layer, style));
    painter_.setBrush(Qt::NoBrush);
    const double r = radius * unitsPerMm_;
    painter_.drawEllipse(device(centre), r, r);
}

void PainterSheetSink::fill(SheetLayer layer, std::span<const PaperPoint> corners)
{
    QPolygonF polygon;
    for (const PaperPoint& p : corners)
        polygon << device(p);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour(layer));
    painter_.drawPolygon(polygon);
    painter_.setBrush(Qt::NoBrush);
}

void PainterSheetSink::text(SheetLayer layer, const SheetText& text)
{
    if (text.text.empty())
        return;
    // The capital height is the text height, as CAD programs size their texts.
    const double capHeight = text.height * unitsPerMm_;
    QFont font = font_;
    font.setPixelSize(std::max(1, int(std::lround(capHeight / capHeightPerPixel_))));
    const QString content = QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
    const QFontMetricsF metrics(font, painter_.device());
    const double width = metrics.horizontalAdvance(content);
    double dx = 0;
    if (text.hAlign == TextHAlign::Center)
        dx = -width / 2;
    else if (text.hAlign == TextHAlign::Right)
        dx = -width;
    const double dy = text.vAlign == TextVAlign::Middle ? capHeight / 2 : 0;

    painter_.save();
    painter_.translate(device(text.at));
    painter_.rotate(-text.rotation);  // the device's y points down
    painter_.scale(kSheetTextWidthFactor, 1);
    painter_.setFont(font);
    painter_.setPen(colour(layer));
    painter_.drawText(QPointF(dx, dy), content);
    painter_.restore();
}

}  // namespace talvenor
