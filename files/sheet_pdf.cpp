#include "files/sheet_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "calc/sheet/sheet_set.h"
#include "files/file_io.h"
#include "files/pdf_check.h"
#include "files/sheet_painter_sink.h"

namespace talvenor {

QPageLayout sheetPageLayout(const SheetSet& sheets)
{
    const QSizeF size(sheets.paperWidth(), sheets.paperHeight());
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    const QPageSize page = id != QPageSize::Custom
                               ? QPageSize(id)
                               : QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(page, size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int paintSheets(QPagedPaintDevice& device, const SheetSet& sheets)
{
    if (sheets.count() == 0)
        return 0;
    device.setPageLayout(sheetPageLayout(sheets));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // The device's paint area starts at the paper's corner (no margins).
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    PainterSheetSink sink(painter, PainterSheetSink::paperTransform(sheets.paperHeight(), dotsPerMm));
    for (int k = 0; k < sheets.count(); ++k) {
        if (k > 0 && !device.newPage())
            return 0;
        sheets.draw(k, sink);
    }
    painter.end();
    return sheets.count();
}

QByteArray sheetsPdf(const SheetSet& sheets, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Talvenor"));
        writer.setResolution(1200);
        if (paintSheets(writer, sheets) == 0)
            return {};
    }
    return bytes;
}

bool writeSheetsPdf(const SheetSet& sheets, const QString& title, const QString& path, QString* error)
{
    const QByteArray bytes = sheetsPdf(sheets, title);
    if (bytes.isEmpty()) {
        setError(error, sheets.refusal().empty() ? QStringLiteral("没有可输出的图纸")
                                                 : QString::fromStdString(sheets.refusal()));
        return false;
    }
    // The PDF writer reports no failure of its own: the file is checked whole first.
    if (!checkPdf(bytes, error))
        return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace talvenor
