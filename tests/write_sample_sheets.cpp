// Writes the sample sheets (docs/examples with the features of
// support/sheet_sample.h) as PDF or DXF by the output's suffix: for the DXF read-back
// test and the pictures of the sheet.
// Usage: write_sample_sheets EXAMPLES_DIR OUT.pdf|OUT.dxf
#include <QGuiApplication>

#include <cstdio>

#include "files/sheet_dxf.h"
#include "files/sheet_pdf.h"
#include "support/sheet_sample.h"

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_sample_sheets EXAMPLES_DIR OUT.pdf|OUT.dxf\n");
        return 2;
    }
    const sheet_sample::Sample sample = sheet_sample::load(QString::fromLocal8Bit(argv[1]));
    const talvenor::SheetSet sheets(sample.source(), sheet_sample::settings());
    const QString out = QString::fromLocal8Bit(argv[2]);
    QString error;
    const bool written = out.endsWith(QStringLiteral(".dxf"))
                             ? talvenor::writeSheetsDxf(sheets, out, &error)
                             : talvenor::writeSheetsPdf(sheets, QStringLiteral("纵断面设计图"), out, &error);
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
