#include "files/sheet_dxf.h"

#include <QFile>
#include <QTemporaryDir>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "calc/sheet/sheet_set.h"
#include "files/file_io.h"

namespace talvenor {
namespace {

constexpr double kDashPattern[] = {3, -1.5};  // mm of paper
constexpr char kDashedLinetype[] = "DASHED";

// A DXF line weight: hundredths of a millimetre, one of the standard values.
int lineWeight(double mm)
{
    static constexpr int kWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100};
    const int wanted = int(std::lround(mm * 100));
    int best = kWeights[0];
    for (int w : kWeights)
        if (std::abs(w - wanted) < std::abs(best - wanted))
            best = w;
    return best;
}

std::string layerName(SheetLayer layer) { return std::string(sheetLayerName(layer)); }

class DxfSheetSink : public DrawingSink {
public:
    DxfSheetSink(DL_Dxf& dxf, DL_WriterA& writer) : dxf_(dxf), writer_(writer) {}

    void beginSheet(int index, int, double widthMm, double) override
    {
        offset_ = index * (widthMm + kDxfSheetGap);
    }
    void endSheet() override {}

    void polyline(SheetLayer layer, const LineStyle& style, std::span<const PaperPoint> points,
                  bool closed) override
    {
        if (points.size() < 2)
            return;
        const DL_Attributes attributes = attributesFor(layer, style);
        if (points.size() == 2 && !closed) {
            dxf_.writeLine(writer_,
                           DL_LineData(x(points[0]), points[0].y, 0, x(points[1]), points[1].y, 0),
                           attributes);
            return;
        }
        dxf_.writePolyline(writer_, DL_PolylineData(int(points.size()), 0, 0, closed ? 1 : 0), attributes);
        for (const PaperPoint& p : points)
            dxf_.writeVertex(writer_, DL_VertexData(x(p), p.y, 0));
        dxf_.writePolylineEnd(writer_);
    }

    void circle(SheetLayer layer, const LineStyle& style, PaperPoint centre, double radius) override
    {
        dxf_.writeCircle(writer_, DL_CircleData(x(centre), centre.y, 0, radius), attributesFor(layer, style));
    }

    void fill(SheetLayer layer, std::span<const PaperPoint> corners) override
    {
        if (corners.size() < 3)
            return;
        // A SOLID takes its corners as 1, 2, 4, 3; a triangle repeats its last.
        const PaperPoint& a = corners[0];
        const PaperPoint& b = corners[1];
        const PaperPoint& c = corners[2];
        const PaperPoint& d = corners.size() > 3 ? corners[3] : corners[2];
        dxf_.writeSolid(writer_,
                        DL_SolidData(x(a), a.y, 0, x(b), b.y, 0, x(d), d.y, 0, x(c), c.y, 0),
                        attributesFor(layer, LineStyle{}));
    }

    void text(SheetLayer layer, const SheetText& text) override
    {
        if (text.text.empty())
            return;
        const int h = text.hAlign == TextHAlign::Left ? 0 : text.hAlign == TextHAlign::Center ? 1 : 2;
        const int v = text.vAlign == TextVAlign::Baseline ? 0 : 2;
        const double px = x(text.at);
        const double py = text.at.y;
        dxf_.writeText(writer_,
                       DL_TextData(px, py, 0, px, py, 0, text.height, kSheetTextWidthFactor, 0, h, v,
                                   dxfText(text.text), kDxfTextStyle, text.rotation * M_PI / 180),
                       DL_Attributes(layerName(layer), 256, -1, "BYLAYER", 1.0));
    }

private:
    double x(PaperPoint p) const { return p.x + offset_; }

    DL_Attributes attributesFor(SheetLayer layer, const LineStyle& style) const
    {
        return DL_Attributes(layerName(layer), 256, lineWeight(style.weight),
                             style.dash == LineDash::Dashed ? kDashedLinetype : "BYLAYER", 1.0);
    }

    DL_Dxf& dxf_;
    DL_WriterA& writer_;
    double offset_ = 0;
};

void writeHeader(DL_Dxf& dxf, DL_WriterA& w, const SheetSet& sheets)
{
    dxf.writeHeader(w);
    // Chinese drawings' code page, millimetres, metric.
    w.dxfString(9, "$DWGCODEPAGE");
    w.dxfString(3, "ANSI_936");
    w.dxfString(9, "$INSUNITS");
    w.dxfInt(70, 4);
    w.dxfString(9, "$MEASUREMENT");
    w.dxfInt(70, 1);
    w.dxfString(9, "$LTSCALE");
    w.dxfReal(40, 1.0);
    w.dxfString(9, "$TEXTSTYLE");
    w.dxfString(7, kDxfTextStyle);
    // The extent of all the sheets, for a CAD program's first view.
    const double width = sheets.count() * (sheets.paperWidth() + kDxfSheetGap) - kDxfSheetGap;
    w.dxfString(9, "$EXTMIN");
    w.coord(10, 0, 0, 0);
    w.dxfString(9, "$EXTMAX");
    w.coord(10, std::max(width, 0.0), sheets.paperHeight(), 0);
    w.dxfString(9, "$LIMMIN");
    w.coord(10, 0, 0);
    w.dxfString(9, "$LIMMAX");
    w.coord(10, std::max(width, 0.0), sheets.paperHeight());
    w.sectionEnd();
}

// The Chinese text style, written field by field: dxflib's own style record
// leaves the font file empty in R2000 files, which CAD programs need.
void writeTextStyle(DL_WriterA& w)
{
    w.dxfString(0, "STYLE");
    w.handle();
    w.dxfString(100, "AcDbSymbolTableRecord");
    w.dxfString(100, "AcDbTextStyleTableRecord");
    w.dxfString(2, kDxfTextStyle);
    w.dxfInt(70, 0);
    w.dxfReal(40, 0.0);
    w.dxfReal(41, kSheetTextWidthFactor);
    w.dxfReal(50, 0.0);
    w.dxfInt(71, 0);
    w.dxfReal(42, 2.5);
    w.dxfString(3, kDxfTextFontFile);
    w.dxfString(4, "");
    w.dxfString(1001, "ACAD");
    w.dxfString(1000, kDxfTextFontFamily);
}

void writeTables(DL_Dxf& dxf, DL_WriterA& w)
{
    w.sectionTables();
    dxf.writeVPort(w);

    w.tableLinetypes(4);
    dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    double pattern[] = {kDashPattern[0], kDashPattern[1]};
    dxf.writeLinetype(w, DL_LinetypeData(kDashedLinetype, "Dashed __ __ __", 0, 2,
                                         std::abs(pattern[0]) + std::abs(pattern[1]), pattern));
    w.tableEnd();

    w.tableLayers(int(kSheetLayers.size()) + 1);
    dxf.writeLayer(w, DL_LayerData("0", 0), DL_Attributes("", 7, -3, "CONTINUOUS", 1.0));
    for (SheetLayer layer : kSheetLayers)
        dxf.writeLayer(w, DL_LayerData(layerName(layer), 0),
                       DL_Attributes("", sheetLayerColourIndex(layer), -3, "CONTINUOUS", 1.0));
    w.tableEnd();

    w.tableStyle(2);
    dxf.writeStyle(w, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    writeTextStyle(w);
    w.tableEnd();

    dxf.writeView(w);
    dxf.writeUcs(w);
    w.tableAppid(1);
    dxf.writeAppid(w, "ACAD");
    w.tableEnd();
    dxf.writeDimStyle(w, 2.5, 0.625, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(w);
    w.tableEnd();
    w.sectionEnd();

    w.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(w, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(w, name);
    }
    w.sectionEnd();
}

}  // namespace

std::string dxfText(const std::string& utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : text.toUcs4()) {
        if (cp >= 0x20 && cp < 0x7F && cp != U'\\') {
            out += char(cp);
        } else if (cp <= 0xFFFF && cp >= 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(cp));
            out += escape;
        } else {
            out += '?';
        }
    }
    return out;
}

QByteArray sheetsDxf(const SheetSet& sheets, QString* error)
{
    auto fail = [&](const QString& reason) {
        setError(error, reason);
        return QByteArray();
    };
    if (sheets.count() == 0)
        return fail(QStringLiteral("没有可输出的图纸"));
    // dxflib writes to a named file only: a scratch one, read back whole.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("无法创建临时文件夹：%1").arg(scratch.errorString()));
    const QString path = scratch.filePath(QStringLiteral("sheets.dxf"));
    {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> writer(dxf.out(QFile::encodeName(path).constData(), DL_Codes::AC1015));
        if (!writer)
            return fail(QStringLiteral("无法创建临时文件"));
        writeHeader(dxf, *writer, sheets);
        writeTables(dxf, *writer);
        writer->sectionEntities();
        DxfSheetSink sink(dxf, *writer);
        sheets.drawAll(sink);
        writer->sectionEnd();
        dxf.writeObjects(*writer);
        dxf.writeObjectsEnd(*writer);
        writer->dxfEOF();
        writer->close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return fail(QStringLiteral("临时文件写入失败"));
    return bytes;
}

bool writeSheetsDxf(const SheetSet& sheets, const QString& path, QString* error)
{
    const QByteArray bytes = sheetsDxf(sheets, error);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace talvenor
