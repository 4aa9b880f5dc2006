#include "files/landxml_stations.h"

#include <cmath>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "files/landxml_writing.h"
#include "files/xml_tokens.h"

namespace talvenor {
namespace {

QString where(qint64 line) { return QStringLiteral("第 %1 行 <StaEquation>").arg(line); }

// A figure of the file in metres, to the millimetre stations are kept to.
double metres(double value, double metresPerUnit)
{
    return metresPerUnit == 1.0 ? value : roundedDecimal(value * metresPerUnit).value();
}

}  // namespace

void writeStaEquations(QXmlStreamWriter& xml, const ChainBreaks& breaks)
{
    const std::vector<Fixed3> positions = chainBreakPositions(breaks);
    for (std::size_t k = 0; k < breaks.size(); ++k) {
        const ChainBreak& b = breaks[k];
        xml.writeEmptyElement(QStringLiteral("StaEquation"));
        xml.writeAttribute(QStringLiteral("staAhead"), landXmlDecimal(b.ahead));
        xml.writeAttribute(QStringLiteral("staBack"), landXmlDecimal(b.back));
        xml.writeAttribute(QStringLiteral("staInternal"), QString::fromStdString(positions[k].trimmedText()));
        xml.writeAttribute(QStringLiteral("staIncrement"), QStringLiteral("increasing"));
        if (!b.note.empty())
            xml.writeAttribute(QStringLiteral("desc"), QString::fromStdString(b.note));
    }
}

std::optional<GivenStaEquation> readStaEquation(const QXmlStreamReader& reader, qint64 line, QStringList& errors)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    GivenStaEquation given;
    given.line = line;
    bool ok = true;
    const auto number = [&](const QString& name, bool required) -> std::optional<double> {
        if (!attributes.hasAttribute(name)) {
            if (required) {
                errors << QStringLiteral("%1：缺少 %2 属性").arg(where(line), name);
                ok = false;
            }
            return std::nullopt;
        }
        const std::optional<double> value = xmlNumber(attributes.value(name));
        if (!value) {
            errors << QStringLiteral("%1：%2 属性“%3”不是数字").arg(where(line), name, quotedExcerpt(attributes.value(name)));
            ok = false;
        } else if (!chainageInRange(*value)) {
            errors << QStringLiteral("%1：%2 属性“%3”：%4")
                          .arg(where(line), name, quotedExcerpt(attributes.value(name)),
                               QString::fromStdString(chainageOutOfRangeText()));
            ok = false;
        }
        return value;
    };
    const std::optional<double> ahead = number(QStringLiteral("staAhead"), true);
    const std::optional<double> internal = number(QStringLiteral("staInternal"), true);
    given.back = number(QStringLiteral("staBack"), false);
    if (attributes.value(QStringLiteral("staIncrement")) == QLatin1StringView("decreasing")) {
        errors << QStringLiteral("%1：桩号递减（staIncrement=\"decreasing\"）的断链不能读取").arg(where(line));
        ok = false;
    }
    const QStringView desc = attributes.value(QStringLiteral("desc"));
    if (desc.size() > 1000) {
        errors << QStringLiteral("%1：desc 属性长于 1000 个字符").arg(where(line));
        ok = false;
    }
    if (!ok)
        return std::nullopt;
    given.ahead = *ahead;
    given.internal = *internal;
    given.desc = desc.toString();
    return given;
}

ChainBreaksOfFile chainBreaksOfFile(const std::vector<GivenStaEquation>& given, double metresPerUnit)
{
    ChainBreaksOfFile result;
    // The stations before a break run on from the ahead station of the one
    // before it: the offset between a position and its label.
    double offset = 0;
    for (const GivenStaEquation& g : given) {
        const double internal = metres(g.internal, metresPerUnit);
        const double ahead = metres(g.ahead, metresPerUnit);
        const double runTo = roundedDecimal(internal - offset).value();
        double back = runTo;
        if (g.back) {
            back = metres(*g.back, metresPerUnit);
            if (roundedDecimal(back) != roundedDecimal(runTo))
                result.errors << QStringLiteral("%1：staBack %2 与 staInternal %3 不符（按前面的断链，该处桩号应为 %4）")
                                     .arg(where(g.line), QString::fromStdString(formatStation(back)),
                                          QString::fromStdString(formatFixed3(internal)),
                                          QString::fromStdString(formatStation(runTo)));
        }
        result.breaks.push_back({back, ahead, g.desc.toStdString()});
        offset = internal - ahead;
    }
    if (!result.errors.isEmpty())
        result.breaks.clear();
    return result;
}

}  // namespace talvenor
