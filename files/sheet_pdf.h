#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace talvenor {

class SheetSet;

// The page a set's sheets are printed on: their paper (a standard size where
// it is one, so that a printer takes its tray), landscape, without margins.
QPageLayout sheetPageLayout(const SheetSet& sheets);

// Paints every sheet of a set on a printer or PDF writer, one page each, on
// the set's paper (landscape, no margins) at true scale; gives the number of
// pages, 0 when nothing could be painted.
int paintSheets(QPagedPaintDevice& device, const SheetSet& sheets);

// The sheets as a PDF file: texts as text (searchable, Chinese included, the
// faces embedded), a 100 mm line 100 mm long on the page. Needs a
// QGuiApplication for the faces. Empty when nothing could be painted.
QByteArray sheetsPdf(const SheetSet& sheets, const QString& title);

// Writes the sheets' PDF to a file, replacing it only once wholly written
// and checked whole (checkPdf); false with a Chinese reason in `error`
// otherwise.
bool writeSheetsPdf(const SheetSet& sheets, const QString& title, const QString& path, QString* error);

}  // namespace talvenor
