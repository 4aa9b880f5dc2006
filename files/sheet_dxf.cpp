#include "files/sheet_dxf.h"

#include <QFile>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "calc/sheet/sheet_set.h"
#include "files/file_io.h"

namespace talvenor {
namespace {

constexpr double kDashPattern[] = {3, -1.5};  // mm of paper
constexpr char kDashedLinetype[] = "DASHED";
// A finished file ends with the end-of-file group.
constexpr std::string_view kDxfEnding = "  0\nEOF\n";

// Where a DXF file's bytes go, gathered into blocks: a file or memory. The
// first failure stops everything after it and is kept with its reason.
class DxfOutput {
public:
    virtual ~DxfOutput() = default;
    void append(std::string_view text)
    {
        if (!reason_.isEmpty())
            return;
        buffer_.append(text);
        if (buffer_.size() >= kBlock)
            flush();
    }
    // Hands on what is gathered; false once anything failed.
    bool flush()
    {
        if (reason_.isEmpty() && !buffer_.empty()) {
            if (drain(buffer_.data(), buffer_.size()))
                written_ += qint64(buffer_.size());
            buffer_.clear();
        }
        return reason_.isEmpty();
    }
    qint64 written() const { return written_; }
    const QString& reason() const { return reason_; }

protected:
    // Takes a block whole, or sets the reason.
    virtual bool drain(const char* data, std::size_t size) = 0;
    QString reason_;

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::string buffer_;
    qint64 written_ = 0;
};

class MemoryOutput : public DxfOutput {
public:
    QByteArray bytes;

protected:
    bool drain(const char* data, std::size_t size) override
    {
        bytes.append(data, qsizetype(size));
        return true;
    }
};

#ifdef Q_OS_UNIX
// An open file's descriptor, every write checked.
class FileOutput : public DxfOutput {
public:
    explicit FileOutput(int descriptor) : descriptor_(descriptor) {}

protected:
    bool drain(const char* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t n = ::write(descriptor_, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                reason_ = QStringLiteral("写入失败：%1").arg(fileErrorReason(n < 0 ? errno : EIO));
                return false;
            }
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }

private:
    int descriptor_;
};
#else
// A file opened by its path, every write checked.
class FileOutput : public DxfOutput {
public:
    explicit FileOutput(QFile& file) : file_(file) {}

protected:
    bool drain(const char* data, std::size_t size) override
    {
        if (file_.write(data, qint64(size)) == qint64(size))
            return true;
        reason_ = QStringLiteral("写入失败：%1").arg(file_.errorString());
        return false;
    }

private:
    QFile& file_;
};
#endif

// dxflib's ASCII writer with its groups sent to a DxfOutput instead of the
// stream it opens by name (which reports no failure): every group goes
// through the same checked output. It opens no file of its own: the name
// it is given is empty.
class CheckedDxfWriter : public DL_WriterA {
public:
    explicit CheckedDxfWriter(DxfOutput& output) : DL_WriterA("", DL_Codes::AC1015), output_(output) {}

    void dxfReal(int gc, double value) const override
    {
        // The shortest decimal that reads back as the value, with a point,
        // as CAD programs expect a real.
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value, std::chars_format::fixed).ptr;
        std::string_view written(text, std::size_t(end - text));
        group(gc, written.find('.') == std::string_view::npos ? std::string(written) + ".0" : std::string(written));
    }
    void dxfInt(int gc, int value) const override { group(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", unsigned(value));
        group(gc, text);
    }
    void dxfString(int gc, const char* value) const override { group(gc, value ? value : ""); }
    void dxfString(int gc, const std::string& value) const override { group(gc, value); }

private:
    // A group code right-aligned in three columns, its value on the next line.
    void group(int gc, std::string_view value) const
    {
        char code[16];
        std::snprintf(code, sizeof code, "%3d\n", gc);
        output_.append(code);
        output_.append(value);
        output_.append("\n");
    }

    DxfOutput& output_;
};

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

// The text style the settings choose and the width its texts are narrowed to.
struct TextStyle {
    const char* name = kDxfTextStyle;
    double widthFactor = kSheetTextWidthFactor;
};

TextStyle textStyle(const SheetSettings& settings)
{
    // The SHX pair is narrow of its own, as drawing standards write.
    if (settings.dxfShxFonts)
        return {kDxfShxTextStyle, 1.0};
    return {};
}

class DxfSheetSink : public DrawingSink {
public:
    DxfSheetSink(DL_Dxf& dxf, DL_WriterA& writer, TextStyle style) : dxf_(dxf), writer_(writer), style_(style) {}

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
                       DL_TextData(px, py, 0, px, py, 0, text.height, style_.widthFactor, 0, h, v,
                                   dxfText(text.text), style_.name, text.rotation * M_PI / 180),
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
    TextStyle style_;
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
    w.dxfString(7, textStyle(sheets.settings()).name);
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
void writeTextStyle(DL_WriterA& w, const SheetSettings& settings)
{
    const TextStyle style = textStyle(settings);
    w.dxfString(0, "STYLE");
    w.handle();
    w.dxfString(100, "AcDbSymbolTableRecord");
    w.dxfString(100, "AcDbTextStyleTableRecord");
    w.dxfString(2, style.name);
    w.dxfInt(70, 0);
    w.dxfReal(40, 0.0);
    w.dxfReal(41, style.widthFactor);
    w.dxfReal(50, 0.0);
    w.dxfInt(71, 0);
    w.dxfReal(42, 2.5);
    if (settings.dxfShxFonts) {
        w.dxfString(3, kDxfShxFontFile);
        w.dxfString(4, kDxfShxBigFontFile);
        return;
    }
    w.dxfString(3, kDxfTextFontFile);
    w.dxfString(4, "");
    w.dxfString(1001, "ACAD");
    w.dxfString(1000, kDxfTextFontFamily);
}

void writeTables(DL_Dxf& dxf, DL_WriterA& w, const SheetSettings& settings)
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
    writeTextStyle(w, settings);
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

namespace {

// The whole file, sheet by sheet, into `output`.
void writeDxf(const SheetSet& sheets, DxfOutput& output)
{
    DL_Dxf dxf;
    CheckedDxfWriter writer(output);
    writeHeader(dxf, writer, sheets);
    writeTables(dxf, writer, sheets.settings());
    writer.sectionEntities();
    DxfSheetSink sink(dxf, writer, textStyle(sheets.settings()));
    sheets.drawAll(sink);
    writer.sectionEnd();
    dxf.writeObjects(writer);
    dxf.writeObjectsEnd(writer);
    writer.dxfEOF();
}

QString noSheetsReason(const SheetSet& sheets)
{
    return sheets.refusal().empty() ? QStringLiteral("没有可输出的图纸") : QString::fromStdString(sheets.refusal());
}

#ifdef Q_OS_UNIX
// Whether the file holds all that was written, to the end-of-file group:
// its size, and its ending read back (the file is open for writing only).
bool wholeFile(const TemporaryFile& file, qint64 written, QString* reason)
{
    struct stat status {};
    if (::fstat(file.descriptor, &status) != 0 || status.st_size != written) {
        *reason = QStringLiteral("写入的文件不完整：应有 %1 字节").arg(written);
        return false;
    }
    char ending[kDxfEnding.size()];
    ssize_t read = -1;
    const int descriptor = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        if (written >= qint64(sizeof ending))
            read = ::pread(descriptor, ending, sizeof ending, off_t(written) - off_t(sizeof ending));
        ::close(descriptor);
    }
    if (read != ssize_t(sizeof ending) || std::string_view(ending, sizeof ending) != kDxfEnding) {
        *reason = QStringLiteral("写入的文件不完整：结尾不是 DXF 文件的结束标记");
        return false;
    }
    return true;
}
#endif

}  // namespace

QByteArray sheetsDxf(const SheetSet& sheets, QString* error)
{
    if (sheets.count() == 0) {
        setError(error, noSheetsReason(sheets));
        return {};
    }
    MemoryOutput output;
    writeDxf(sheets, output);
    output.flush();
    return output.bytes;
}

bool writeSheetsDxf(const SheetSet& sheets, const QString& path, QString* error)
{
    if (sheets.count() == 0) {
        setError(error, noSheetsReason(sheets));
        return false;
    }
    return replaceFileAtomically(path, [&sheets](const TemporaryFile& file, QString* reason) {
#ifdef Q_OS_UNIX
        FileOutput output(file.descriptor);
#else
        QFile opened(file.path);
        if (!opened.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *reason = QStringLiteral("无法写入：%1").arg(opened.errorString());
            return false;
        }
        FileOutput output(opened);
#endif
        writeDxf(sheets, output);
        if (!output.flush()) {
            *reason = output.reason();
            return false;
        }
#ifdef Q_OS_UNIX
        return wholeFile(file, output.written(), reason);
#else
        return opened.size() == output.written();
#endif
    }, error);
}

}  // namespace talvenor
