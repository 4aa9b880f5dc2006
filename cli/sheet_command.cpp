#include "cli/sheet_command.h"

#include <QFileInfo>

#include <algorithm>

#include "calc/setting_rules.h"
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
        if (!ok || !sheetScaleRule(scale).empty())
            return QStringLiteral("横向比例“%1”不可用：%2").arg(text, QString::fromStdString(sheetScaleRule(0)));
        settings->horizontalScale = scale;
    }
    if (parser.isSet(QStringLiteral("exaggeration"))) {
        const QString text = parser.value(QStringLiteral("exaggeration")).trimmed();
        bool ok = false;
        const int factor = text.toInt(&ok);
        if (!ok || !sheetExaggerationRule(factor).empty())
            return QStringLiteral("竖向放大倍数“%1”不可用：%2").arg(text, QString::fromStdString(sheetExaggerationRule(0)));
        settings->exaggeration = factor;
    }
    if (parser.isSet(QStringLiteral("paper"))) {
        const QString text = parser.value(QStringLiteral("paper")).trimmed().toUpper();
        const auto paper = std::find_if(kSheetPapers.begin(), kSheetPapers.end(), [&](const auto& p) {
            return text == QLatin1StringView(p.second.data(), qsizetype(p.second.size()));
        });
        if (paper == kSheetPapers.end())
            return QStringLiteral("图幅“%1”不可用：%2")
                .arg(parser.value(QStringLiteral("paper")), QString::fromStdString(sheetPaperRule()));
        settings->paper = paper->first;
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
