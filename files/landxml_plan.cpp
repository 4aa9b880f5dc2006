#include "files/landxml_plan.h"

#include <cmath>
#include <limits>

#include "calc/exact_figures.h"
#include "calc/limits.h"
#include "files/landxml.h"
#include "files/landxml_writing.h"
#include "files/problem_list.h"
#include "files/xml_tokens.h"

namespace talvenor {
namespace {

constexpr qsizetype kMaxPointTextChars = 1000;
constexpr qsizetype kMaxAttributeChars = 65536;
constexpr const char* kTypedPlanCode = "talvenor.plan";
constexpr const char* kTypedPlanName = "交点法";

std::size_t maxElements(const ReadBounds& bounds) { return 4 * bounds.planPoints + 1; }

QString where(qint64 line, QStringView element) { return QStringLiteral("第 %1 行 <%2>").arg(line).arg(element); }

// A spiral's radius: a number, or infinite for its straight end ("INF" as
// the schema writes it; some programs write 0).
std::optional<double> spiralRadius(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(QLatin1StringView("INF"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1StringView("+INF"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1StringView("-INF"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::infinity();
    const std::optional<double> value = xmlNumber(t);
    if (value && *value == 0)
        return std::numeric_limits<double>::infinity();
    if (value)
        return std::fabs(*value);
    return std::nullopt;
}

class ElementReader {
public:
    ElementReader(XmlTokens& xml, RawPlan& plan) : xml_(xml), plan_(plan) {}

    // The element at which the tokens stand, to its end; false (with the
    // error recorded) when it cannot be read.
    bool read(GivenElement::Kind kind, QStringView name)
    {
        const qint64 line = xml_.lineNumber();
        element_ = where(line, name);
        GivenElement e;
        e.kind = kind;
        e.name = element_.toStdString();
        bool ok = true;
        if (kind != GivenElement::Kind::Line) {
            const QStringView rot = attribute(u"rot");
            if (rot == QLatin1StringView("cw")) {
                e.turn = Turn::Right;
            } else if (rot == QLatin1StringView("ccw")) {
                e.turn = Turn::Left;
            } else {
                fail(QStringLiteral("rot 属性应为 cw 或 ccw，却是“%1”").arg(quotedExcerpt(rot)));
                ok = false;
            }
        }
        if (kind == GivenElement::Kind::Arc && has(u"radius")) {
            const std::optional<double> radius = xmlNumber(attribute(u"radius"));
            ok = take(radius, u"radius") && ok;
            e.radius = radius ? std::fabs(*radius) : 0;
        }
        if (kind == GivenElement::Kind::Spiral) {
            const QStringView type = attribute(u"spiType");
            if (type != QLatin1StringView("clothoid")) {
                fail(QStringLiteral("只支持回旋线（spiType=\"clothoid\"），不支持“%1”").arg(quotedExcerpt(type)));
                ok = false;
            }
            const std::optional<double> length = xmlNumber(attribute(u"length"));
            const std::optional<double> start = spiralRadius(attribute(u"radiusStart"));
            const std::optional<double> end = spiralRadius(attribute(u"radiusEnd"));
            for (auto [value, attributeName] : {std::pair{&length, u"length"}, std::pair{&start, u"radiusStart"},
                                                std::pair{&end, u"radiusEnd"}})
                ok = take(*value, attributeName) && ok;
            e.length = length.value_or(0);
            e.radiusStart = start.value_or(0);
            e.radiusEnd = end.value_or(0);
        }
        bool start = false, end = false, centre = false;
        while (xml_.nextChildElement()) {
            const QStringView child = xml_.reader().name();
            double* x = nullptr;
            double* y = nullptr;
            if (child == QLatin1StringView("Start")) {
                x = &e.startX, y = &e.startY, start = true;
            } else if (child == QLatin1StringView("End")) {
                x = &e.endX, y = &e.endY, end = true;
            } else if (child == QLatin1StringView("Center")) {
                x = &e.centreX, y = &e.centreY, centre = true;
            } else {
                xml_.skipElement();
                continue;
            }
            ok = readPoint(child, *x, *y) && ok;
        }
        if (xml_.failed())
            return false;
        for (auto [given, child] : {std::pair{start, u"Start"}, std::pair{end, u"End"}})
            if (!given) {
                fail(QStringLiteral("缺少 <%1>").arg(QStringView(child)));
                ok = false;
            }
        if (kind == GivenElement::Kind::Arc && !centre) {
            fail(QStringLiteral("缺少 <Center>"));
            ok = false;
        }
        if (ok)
            plan_.elements.push_back(std::move(e));
        return ok;
    }

private:
    void fail(const QString& what) { plan_.errors << element_ + QStringLiteral("：") + what; }
    bool has(QStringView name) const { return xml_.reader().attributes().hasAttribute(name.toString()); }
    QStringView attribute(QStringView name) const { return xml_.reader().attributes().value(name.toString()); }
    bool take(const std::optional<double>& value, QStringView name)
    {
        if (value)
            return true;
        if (!has(name))
            fail(QStringLiteral("缺少 %1 属性").arg(name));
        else
            fail(QStringLiteral("%1 属性“%2”不是数字").arg(name, quotedExcerpt(attribute(name))));
        return false;
    }
    // "northing easting [elevation]"
    bool readPoint(QStringView child, double& x, double& y)
    {
        if (has(u"pntRef") && !xml_.reader().attributes().value(QStringLiteral("pntRef")).isEmpty()) {
            fail(QStringLiteral("<%1> 以 pntRef 引用点，不受支持：点须直接写出坐标").arg(child));
            xml_.skipElement();
            return false;
        }
        QString text;
        bool tooLong = false;
        const bool onlyText = xml_.readText([&](QStringView piece) {
            if (text.size() + piece.size() > kMaxPointTextChars)
                tooLong = true;
            else
                text += piece;
        });
        if (xml_.failed())
            return false;
        const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool twoOrThree = words.size() == 2 || words.size() == 3;
        const std::optional<double> north = twoOrThree ? xmlNumber(words[0]) : std::nullopt;
        const std::optional<double> east = twoOrThree ? xmlNumber(words[1]) : std::nullopt;
        const bool elevationReads = words.size() != 3 || xmlNumber(words[2]).has_value();
        if (!onlyText || tooLong || !north || !east || !elevationReads) {
            fail(QStringLiteral("<%1> 的内容“%2”不是“北坐标 东坐标”").arg(child, quotedExcerpt(text.simplified())));
            return false;
        }
        x = north.value_or(0);
        y = east.value_or(0);
        return true;
    }

    XmlTokens& xml_;
    RawPlan& plan_;
    QString element_;
};

// The Feature's Properties by label: one value each.
struct TypedPointFields {
    std::optional<double> values[5];
};

}  // namespace

void readCoordGeom(XmlTokens& xml, RawPlan& plan, const ReadBounds& bounds)
{
    plan.seen = true;
    if (plan.line == 0)
        plan.line = xml.lineNumber();
    ElementReader elements(xml, plan);
    while (xml.nextChildElement()) {
        const QStringView name = xml.reader().name();
        std::optional<GivenElement::Kind> kind;
        if (name == QLatin1StringView("Line"))
            kind = GivenElement::Kind::Line;
        else if (name == QLatin1StringView("Curve"))
            kind = GivenElement::Kind::Arc;
        else if (name == QLatin1StringView("Spiral"))
            kind = GivenElement::Kind::Spiral;
        if (!kind) {
            if (name == QLatin1StringView("IrregularLine") || name == QLatin1StringView("Chain"))
                plan.errors << where(xml.lineNumber(), name)
                                   + QStringLiteral("：不受支持，平面线形只能由 Line、Curve、Spiral 组成");
            xml.skipElement();
            continue;
        }
        if (plan.elements.size() >= maxElements(bounds)) {
            plan.errors << QStringLiteral("第 %1 行：平面线元超过 %2 个的上限，未读取")
                               .arg(xml.lineNumber())
                               .arg(maxElements(ReadBounds{}));
            xml.skipElement();
            while (xml.nextChildElement())
                xml.skipElement();
            return;
        }
        elements.read(*kind, name);
        if (plan.errors.size() >= qsizetype(kMaxListedProblems)) {
            while (xml.nextChildElement())
                xml.skipElement();
            return;
        }
    }
}

bool isTypedPlanFeature(const XmlTokens& xml)
{
    return xml.reader().name() == QLatin1StringView("Feature")
           && xml.reader().attributes().value(QStringLiteral("code")) == QLatin1StringView(kTypedPlanCode);
}

void readTypedPlan(XmlTokens& xml, RawPlan& plan, const ReadBounds& bounds)
{
    static const QString kLabels[] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("R"),
                                      QStringLiteral("Ls1"), QStringLiteral("Ls2")};
    plan.seen = true;
    if (plan.line == 0)
        plan.line = xml.lineNumber();
    PlanLayout typed;
    bool whole = true;
    while (xml.nextChildElement()) {
        if (xml.reader().name() != QLatin1StringView("Feature") || typed.points.size() >= bounds.planPoints) {
            whole = whole && xml.reader().name() != QLatin1StringView("Feature");
            xml.skipElement();
            continue;
        }
        IntersectionPoint point;
        const QStringView name = xml.reader().attributes().value(QStringLiteral("name"));
        whole = whole && name.size() <= kMaxAttributeChars;
        point.name = name.toString().toStdString();
        TypedPointFields fields;
        while (xml.nextChildElement()) {
            if (xml.reader().name() == QLatin1StringView("Property")) {
                const QStringView label = xml.reader().attributes().value(QStringLiteral("label"));
                for (int k = 0; k < 5; ++k)
                    if (label == kLabels[k])
                        fields.values[k] = xmlNumber(xml.reader().attributes().value(QStringLiteral("value")));
            }
            xml.skipElement();
        }
        for (const std::optional<double>& v : fields.values)
            whole = whole && v.has_value();
        if (!whole)
            continue;
        point.x = *fields.values[0];
        point.y = *fields.values[1];
        point.radius = *fields.values[2];
        point.spiralIn = *fields.values[3];
        point.spiralOut = *fields.values[4];
        typed.points.push_back(std::move(point));
    }
    // A record that is not whole is left out: the elements are the plan.
    if (whole && !typed.points.empty())
        plan.typed = std::move(typed);
}

PlanOfFile planOfFile(const RawPlan& raw, double metresPerUnit)
{
    PlanOfFile result;
    if (!raw.errors.isEmpty()) {
        result.errors = listedProblems(raw.errors);
        return result;
    }
    const double f = metresPerUnit;
    std::vector<GivenElement> elements = raw.elements;
    for (GivenElement& e : elements) {
        for (double* v : {&e.startX, &e.startY, &e.endX, &e.endY, &e.centreX, &e.centreY, &e.radius, &e.length,
                          &e.radiusStart, &e.radiusEnd})
            *v *= f;  // an infinite radius stays infinite
    }
    const double start = raw.staStart * f;
    if (raw.typed) {
        PlanLayout typed = *raw.typed;
        typed.startStation = start;
        for (IntersectionPoint& p : typed.points)
            for (double* v : {&p.x, &p.y, &p.radius, &p.spiralIn, &p.spiralOut})
                *v *= f;
        if (elements.empty()) {
            result.plan = std::move(typed);
            return result;
        }
        auto built = HorizontalAlignment::build(typed);
        if (const auto* a = std::get_if<HorizontalAlignment>(&built); a && planMismatch(*a, elements).empty()) {
            result.plan = std::move(typed);
            return result;
        }
    }
    if (elements.empty()) {
        result.errors << where(raw.line, u"CoordGeom") + QStringLiteral("：其中没有 Line、Curve 或 Spiral 线元");
        return result;
    }
    auto recovered = planFromElements(elements, start);
    if (auto* errors = std::get_if<std::vector<std::string>>(&recovered)) {
        ProblemList list;
        for (const std::string& e : *errors)
            list.add(QString::fromStdString(e));
        result.errors = list.take();
        return result;
    }
    result.plan = std::get<PlanLayout>(std::move(recovered));
    return result;
}

LandXmlPlanResult readLandXmlPlan(QByteArrayView bytes, const ReadBounds& bounds)
{
    LandXmlPlanResult result;
    if (bytes.size() > kMaxLandXmlBytes) {
        result.errors << QStringLiteral("文件大于 %1 MB，未读取").arg(kMaxLandXmlBytes / (1024 * 1024));
        return result;
    }
    XmlTokens xml(bytes, bounds.xmlDepth);
    std::optional<double> unit;
    RawPlan plan;
    int alignmentDepth = 0;  // within an Alignment being read: its nesting
    bool rootSeen = false;
    bool done = false;
    while (!done) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::EndElement && alignmentDepth > 0
            && xml.reader().name() == QLatin1StringView("Alignment")) {
            alignmentDepth = 0;
            done = plan.seen;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.reader().name();
        if (!rootSeen) {
            rootSeen = true;
            if (const QString problem = landXmlRootProblem(xml); !problem.isEmpty()) {
                result.errors << problem;
                return result;
            }
            continue;
        }
        if ((element == QLatin1StringView("Metric") || element == QLatin1StringView("Imperial")) && !unit) {
            const QStringView name = xml.reader().attributes().value(QStringLiteral("linearUnit"));
            unit = landXmlMetresPerUnit(name);
            if (!unit) {
                result.errors << where(xml.lineNumber(), element)
                                     + QStringLiteral("：不支持的长度单位“%1”").arg(quotedExcerpt(name));
                return result;
            }
        } else if (element == QLatin1StringView("Alignment")) {
            alignmentDepth = 1;
            plan = RawPlan{};
            result.alignmentName = quotedExcerpt(xml.reader().attributes().value(QStringLiteral("name")), kMaxAttributeChars);
            if (const QStringView sta = xml.reader().attributes().value(QStringLiteral("staStart")); !sta.isEmpty()) {
                const std::optional<double> value = xmlNumber(sta);
                if (!value) {
                    result.errors << where(xml.lineNumber(), element)
                                         + QStringLiteral("：staStart 属性“%1”不是数字").arg(quotedExcerpt(sta));
                    return result;
                }
                plan.staStart = *value;
            }
        } else if (alignmentDepth > 0 && element == QLatin1StringView("CoordGeom") && plan.elements.empty()) {
            readCoordGeom(xml, plan, bounds);
        } else if (alignmentDepth > 0 && isTypedPlanFeature(xml) && !plan.typed) {
            readTypedPlan(xml, plan, bounds);
        }
    }
    if (xml.failed()) {
        result.errors << xml.error();
        return result;
    }
    if (!rootSeen) {
        result.errors << QStringLiteral("文件中没有 XML 内容");
        return result;
    }
    if (!plan.seen) {
        result.errors << QStringLiteral("文件中没有平面线形（Alignment 中的 CoordGeom）");
        return result;
    }
    PlanOfFile read = planOfFile(plan, unit.value_or(1.0));
    result.plan = std::move(read.plan);
    result.errors = std::move(read.errors);
    return result;
}

namespace {

constexpr int kCoordinateDecimals = 6;

QString decimal(double value) { return QString::fromStdString(decimalText(value, kCoordinateDecimals)); }

void writePoint(QXmlStreamWriter& xml, const char* element, double x, double y)
{
    xml.writeTextElement(QString::fromLatin1(element), decimal(x) + QLatin1Char(' ') + decimal(y));
}

}  // namespace

void writeCoordGeom(QXmlStreamWriter& xml, const HorizontalAlignment& alignment)
{
    xml.writeStartElement(QStringLiteral("CoordGeom"));
    for (const PlanElement& e : alignment.elements()) {
        const IntersectionPoint& p = alignment.points()[e.point];
        const QString rot = e.turn == Turn::Right ? QStringLiteral("cw") : QStringLiteral("ccw");
        switch (e.kind) {
        case PlanElement::Kind::Line:
            xml.writeStartElement(QStringLiteral("Line"));
            xml.writeAttribute(QStringLiteral("length"), decimal(e.to - e.from));
            xml.writeAttribute(QStringLiteral("staStart"), decimal(e.from));
            writePoint(xml, "Start", e.start.x, e.start.y);
            writePoint(xml, "End", e.end.x, e.end.y);
            break;
        case PlanElement::Kind::Arc:
            xml.writeStartElement(QStringLiteral("Curve"));
            xml.writeAttribute(QStringLiteral("rot"), rot);
            xml.writeAttribute(QStringLiteral("radius"), landXmlDecimal(p.radius));
            xml.writeAttribute(QStringLiteral("length"), decimal(alignment.curves()[e.point].arcLength));
            xml.writeAttribute(QStringLiteral("staStart"), decimal(e.from));
            writePoint(xml, "Start", e.start.x, e.start.y);
            writePoint(xml, "Center", e.centreX, e.centreY);
            writePoint(xml, "End", e.end.x, e.end.y);
            break;
        case PlanElement::Kind::Spiral: {
            xml.writeStartElement(QStringLiteral("Spiral"));
            const QString inf = QStringLiteral("INF");
            const QString radius = landXmlDecimal(p.radius);
            xml.writeAttribute(QStringLiteral("length"), landXmlDecimal(e.entering ? p.spiralIn : p.spiralOut));
            xml.writeAttribute(QStringLiteral("radiusEnd"), e.entering ? radius : inf);
            xml.writeAttribute(QStringLiteral("radiusStart"), e.entering ? inf : radius);
            xml.writeAttribute(QStringLiteral("rot"), rot);
            xml.writeAttribute(QStringLiteral("spiType"), QStringLiteral("clothoid"));
            xml.writeAttribute(QStringLiteral("staStart"), decimal(e.from));
            // PI: where the tangents at its two ends meet.
            const double ux = std::cos(e.start.azimuth), uy = std::sin(e.start.azimuth);
            const double vx = std::cos(e.end.azimuth), vy = std::sin(e.end.azimuth);
            const double dx = e.end.x - e.start.x, dy = e.end.y - e.start.y;
            const double along = (dx * vy - dy * vx) / (ux * vy - uy * vx);
            writePoint(xml, "Start", e.start.x, e.start.y);
            writePoint(xml, "PI", e.start.x + along * ux, e.start.y + along * uy);
            writePoint(xml, "End", e.end.x, e.end.y);
            break;
        }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();  // CoordGeom
}

void writeTypedPlan(QXmlStreamWriter& xml, const PlanLayout& plan)
{
    xml.writeStartElement(QStringLiteral("Feature"));
    xml.writeAttribute(QStringLiteral("name"), QString::fromUtf8(kTypedPlanName));
    xml.writeAttribute(QStringLiteral("code"), QString::fromLatin1(kTypedPlanCode));
    for (const IntersectionPoint& p : plan.points) {
        xml.writeStartElement(QStringLiteral("Feature"));
        xml.writeAttribute(QStringLiteral("name"), QString::fromStdString(p.name));
        const std::pair<const char*, double> fields[] = {
            {"X", p.x}, {"Y", p.y}, {"R", p.radius}, {"Ls1", p.spiralIn}, {"Ls2", p.spiralOut}};
        for (const auto& [label, value] : fields) {
            xml.writeEmptyElement(QStringLiteral("Property"));
            xml.writeAttribute(QStringLiteral("label"), QString::fromLatin1(label));
            xml.writeAttribute(QStringLiteral("value"), landXmlDecimal(value));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

}  // namespace talvenor
