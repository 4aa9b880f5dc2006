#include "cli/sheet_command.h"

#include <QFileInfo>

#include "calc/sheet/sheet_plan.h"
#include "calc/sheet/sheet_set.h"
#include "files/sheet_dxf.h"
#include "files/sheet_pdf.h"

namespace talvenor {
namespace {

QString suffixOf(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

QList<QCommandLineOption> sheetOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"scale", "exaggeration", "paper", "title", "number"})
        options.append(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    return options;
}

QString applySheetOptions(const QCommandLineParser& parser, SheetSettings* settings)
{
    if (parser.isSet(QStringLiteral("scale"))) {
        const QString text = parser.value(QStringLiteral("scale")).trimmed();
        // "2000" and "1:2000" alike.
        const QString figure = text.startsWith(QStringLiteral("1:")) ? text.mid(2) : text;
        bool ok = false;
        const int scale = figure.toInt(&ok);
        if (!ok || !isSheetScale(scale))
            return QStringLiteral("横向比例“%1”不可用：应为 500、1000、2000 或 5000").arg(text);
        settings->horizontalScale = scale;
    }
    if (parser.isSet(QStringLiteral("exaggeration"))) {
        const QString text = parser.value(QStringLiteral("exaggeration")).trimmed();
        bool ok = false;
        const int factor = text.toInt(&ok);
        if (!ok || !isSheetExaggeration(factor))
            return QStringLiteral("竖向放大倍数“%1”不可用：应为 1、2、5、10、20 或 50").arg(text);
        settings->exaggeration = factor;
    }
    if (parser.isSet(QStringLiteral("paper"))) {
        const QString text = parser.value(QStringLiteral("paper")).trimmed().toUpper();
        if (text == QLatin1StringView("A4"))
            settings->paper = SheetPaper::A4;
        else if (text == QLatin1StringView("A3"))
            settings->paper = SheetPaper::A3;
        else if (text == QLatin1StringView("A1"))
            settings->paper = SheetPaper::A1;
        else
            return QStringLiteral("图幅“%1”不可用：应为 A4、A3 或 A1").arg(parser.value(QStringLiteral("paper")));
    }
    if (parser.isSet(QStringLiteral("title")))
        settings->projectName = parser.value(QStringLiteral("title")).toStdString();
    if (parser.isSet(QStringLiteral("number")))
        settings->drawingNumber = parser.value(QStringLiteral("number")).toStdString();
    return {};
}

bool isSheetFile(const QString& path)
{
    const QString suffix = suffixOf(path);
    return suffix == QLatin1StringView("pdf") || suffix == QLatin1StringView("dxf");
}

bool writeSheetFile(const SheetSet& sheets, const QString& path, QString* error)
{
    if (suffixOf(path) == QLatin1StringView("dxf"))
        return writeSheetsDxf(sheets, path, error);
    return writeSheetsPdf(sheets, QStringLiteral("纵断面设计图"), path, error);
}

}  // namespace talvenor
