#include "files/landxml.h"

#include <QXmlStreamReader>

#include <cmath>

#include "calc/station_text.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

// Metres per linear unit, for the units LandXML names.
std::optional<double> metresPerUnit(QStringView unit)
{
    struct Unit {
        const char* name;
        double metres;
    };
    static constexpr Unit kUnits[] = {
        {"meter", 1.0},         {"millimeter", 0.001}, {"centimeter", 0.01},
        {"kilometer", 1000.0},  {"foot", 0.3048},      {"USSurveyFoot", 1200.0 / 3937.0},
    };
    for (const Unit& u : kUnits)
        if (unit == QLatin1StringView(u.name))
            return u.metres;
    return std::nullopt;
}

// The radius of a curve whose length a file gives, in metres. Files hold
// lengths rounded to some decimals (this program writes six), and a length
// so rounded stands for the radii whose lengths round to it: the radius read
// is the one of them with the fewest significant digits (and at most three
// decimals), so R 8000 over a change of 1/30, written 266.666667, reads as
// 8000, not 8000.00001. Failing that, a radius within a micrometre of one
// with three decimals is that one; any other is taken as it comes.
double radiusOfLength(double lengthInUnits, double gradeChange, double metresPerUnit)
{
    const double length = lengthInUnits * metresPerUnit;
    const double radius = length / gradeChange;
    const double tolerance = 5e-7 * metresPerUnit + 1e-12 * length;
    if (std::isfinite(radius) && radius > 0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(radius)));
        // The nearest radius with `digits` significant digits is the first
        // candidate of that length to fall within the lengths' rounding.
        for (int digits = 1; digits - 1 - magnitude <= 3 && digits <= 17; ++digits) {
            const int decimals = digits - 1 - magnitude;
            const double scale = std::pow(10.0, std::abs(decimals));  // exact up to 10^22
            const double candidate = decimals >= 0 ? std::round(radius * scale) / scale
                                                   : std::round(radius / scale) * scale;
            if (std::abs(candidate * gradeChange - length) <= tolerance)
                return candidate;
        }
    }
    const Fixed3 figure = roundedDecimal(radius);
    if (!figure.isOverflow() && std::abs(radius - figure.value()) <= 1e-6)
        return figure.value();
    return radius;
}

// A grade change point as the file gives it, in the file's units.
struct RawPoint {
    enum class Kind { Pvi, ParaCurve, CircCurve } kind = Kind::Pvi;
    double station = 0;
    double elevation = 0;
    double size = 0;  // ParaCurve length or CircCurve radius
    qint64 line = 0;
};

struct RawGround {
    bool seen = false;
    std::vector<GroundPoint> points;
    QStringList errors;
};

class LandXmlParser {
public:
    LandXmlParser(QByteArrayView bytes, const QString& wanted)
        : xml_(QByteArray::fromRawData(bytes.data(), bytes.size())), wanted_(wanted)
    {
    }

    LandXmlResult run();

private:
    void error(qint64 line, const QString& element, const QString& what)
    {
        errors_ << QStringLiteral("第 %1 行 <%2>：%3").arg(line).arg(element, what);
    }
    void readUnits(const QString& element);
    void readProfAlign();
    void readProfSurf(RawGround& ground);
    // Numbers separated by blanks; nothing when one of them is not a finite number.
    static std::optional<std::vector<double>> numbers(QStringView text);
    std::optional<double> attributeNumber(const QString& element, const QString& attribute);

    QXmlStreamReader xml_;
    QString wanted_;
    QStringList errors_;
    std::optional<double> unitMetres_;
    bool chosenSeen_ = false;
    QString chosenName_;
    std::vector<RawPoint> raw_;
    qint64 chosenLine_ = 0;
};

std::optional<std::vector<double>> LandXmlParser::numbers(QStringView text)
{
    std::vector<double> values;
    qsizetype k = 0;
    while (true) {
        while (k < text.size() && text[k].isSpace())
            ++k;
        if (k == text.size())
            return values;
        const qsizetype start = k;
        while (k < text.size() && !text[k].isSpace())
            ++k;
        bool ok = false;
        const double value = text.sliced(start, k - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
    }
}

std::optional<double> LandXmlParser::attributeNumber(const QString& element, const QString& attribute)
{
    const qint64 line = xml_.lineNumber();
    if (!xml_.attributes().hasAttribute(attribute)) {
        error(line, element, QStringLiteral("缺少 %1 属性").arg(attribute));
        return std::nullopt;
    }
    const QStringView text = xml_.attributes().value(attribute);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        error(line, element, QStringLiteral("%1 属性“%2”不是数字").arg(attribute, text));
        return std::nullopt;
    }
    return value;
}

void LandXmlParser::readUnits(const QString& element)
{
    const qint64 line = xml_.lineNumber();
    const QStringView unit = xml_.attributes().value(QStringLiteral("linearUnit"));
    if (unitMetres_) {
        xml_.skipCurrentElement();
        return;
    }
    if (const std::optional<double> metres = metresPerUnit(unit))
        unitMetres_ = metres;
    else
        error(line, element, QStringLiteral("不支持的长度单位“%1”").arg(unit));
    xml_.skipCurrentElement();
}

void LandXmlParser::readProfAlign()
{
    while (xml_.readNextStartElement()) {
        const QString element = xml_.name().toString();
        const qint64 line = xml_.lineNumber();
        RawPoint point;
        point.line = line;
        if (element == QLatin1StringView("PVI")) {
            point.kind = RawPoint::Kind::Pvi;
        } else if (element == QLatin1StringView("ParaCurve")) {
            point.kind = RawPoint::Kind::ParaCurve;
            const std::optional<double> length = attributeNumber(element, QStringLiteral("length"));
            if (!length) {
                xml_.skipCurrentElement();
                continue;
            }
            if (*length < 0)
                error(line, element, QStringLiteral("曲线长度不能为负"));
            point.size = *length;
        } else if (element == QLatin1StringView("CircCurve")) {
            point.kind = RawPoint::Kind::CircCurve;
            const std::optional<double> radius = attributeNumber(element, QStringLiteral("radius"));
            if (!radius) {
                xml_.skipCurrentElement();
                continue;
            }
            point.size = std::abs(*radius);
        } else if (element == QLatin1StringView("UnsymParaCurve")) {
            error(line, element,
                  QStringLiteral("不支持不对称竖曲线，请在原软件中改为对称竖曲线（ParaCurve）后再导出"));
            xml_.skipCurrentElement();
            continue;
        } else {
            xml_.skipCurrentElement();
            continue;
        }
        const QString text = xml_.readElementText();
        if (xml_.hasError())
            return;
        const std::optional<std::vector<double>> values = numbers(text);
        if (!values || values->size() != 2) {
            error(line, element, QStringLiteral("内容“%1”不是“桩号 高程”两个数").arg(text.simplified().left(60)));
            continue;
        }
        point.station = (*values)[0];
        point.elevation = (*values)[1];
        raw_.push_back(point);
    }
}

void LandXmlParser::readProfSurf(RawGround& ground)
{
    ground.seen = true;
    while (xml_.readNextStartElement()) {
        if (xml_.name() != QLatin1StringView("PntList2D")) {
            xml_.skipCurrentElement();
            continue;
        }
        const qint64 line = xml_.lineNumber();
        const QString text = xml_.readElementText();
        if (xml_.hasError())
            return;
        const std::optional<std::vector<double>> values = numbers(text);
        auto fail = [&](const QString& what) {
            ground.errors << QStringLiteral("第 %1 行 <PntList2D>：%2").arg(line).arg(what);
        };
        if (!values) {
            fail(QStringLiteral("含有不是数字的内容"));
            continue;
        }
        if (values->size() % 2 != 0) {
            fail(QStringLiteral("数的个数不是偶数，应为“桩号 高程”成对排列"));
            continue;
        }
        for (size_t k = 0; k < values->size(); k += 2) {
            const GroundPoint p{(*values)[k], (*values)[k + 1]};
            if (!ground.points.empty() && !(p.chainage > ground.points.back().chainage)) {
                fail(QStringLiteral("第 %1 对的桩号 %2 不大于前一对的 %3，地面线的桩号须逐点增大")
                         .arg(k / 2 + 1)
                         .arg(QString::fromStdString(plainDecimal(p.chainage)),
                              QString::fromStdString(plainDecimal(ground.points.back().chainage))));
                break;
            }
            ground.points.push_back(p);
        }
    }
}

LandXmlResult LandXmlParser::run()
{
    LandXmlResult result;
    RawGround profileGround;  // the first ProfSurf of the Profile being read
    RawGround chosenGround;
    bool chosenInProfile = false;
    bool rootSeen = false;
    bool fatal = false;
    while (!xml_.atEnd() && !fatal) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD) {
            errors_ << QStringLiteral("第 %1 行：文件含有文档类型定义（DOCTYPE），出于安全不予读取")
                           .arg(xml_.lineNumber());
            fatal = true;
            break;
        }
        if (token == QXmlStreamReader::EntityReference) {
            errors_ << QStringLiteral("第 %1 行：文件含有实体引用“&%2;”，不予读取")
                           .arg(xml_.lineNumber())
                           .arg(xml_.name());
            fatal = true;
            break;
        }
        if (token == QXmlStreamReader::EndElement && xml_.name() == QLatin1StringView("Profile")) {
            if (chosenInProfile && !chosenGround.seen)
                chosenGround = std::move(profileGround);
            chosenInProfile = false;
            profileGround = {};
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml_.name().toString();
        if (!rootSeen) {
            rootSeen = true;
            if (element != QLatin1StringView("LandXML")) {
                errors_ << QStringLiteral("第 %1 行：根元素是 <%2>，不是 LandXML 文件")
                               .arg(xml_.lineNumber())
                               .arg(element);
                fatal = true;
                break;
            }
            continue;
        }
        if (element == QLatin1StringView("Metric") || element == QLatin1StringView("Imperial")) {
            readUnits(element);
        } else if (element == QLatin1StringView("Profile")) {
            profileGround = {};
        } else if (element == QLatin1StringView("ProfAlign")) {
            const QString name = xml_.attributes().value(QStringLiteral("name")).toString();
            if (!chosenSeen_ && (wanted_.isEmpty() || name == wanted_)) {
                chosenSeen_ = true;
                chosenName_ = name;
                chosenLine_ = xml_.lineNumber();
                chosenInProfile = true;
                readProfAlign();
            } else {
                xml_.skipCurrentElement();
            }
        } else if (element == QLatin1StringView("ProfSurf")) {
            if (!profileGround.seen)
                readProfSurf(profileGround);
            else
                xml_.skipCurrentElement();
        }
    }
    if (xml_.hasError() && !fatal) {
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            errors_ << QStringLiteral("第 %1 行：文件不完整，XML 在此提前结束").arg(xml_.lineNumber());
        else
            errors_ << QStringLiteral("第 %1 行：XML 格式错误（%2）").arg(xml_.lineNumber()).arg(xml_.errorString());
    }
    if (errors_.isEmpty() && !rootSeen)
        errors_ << QStringLiteral("文件中没有 XML 内容");
    if (errors_.isEmpty() && !chosenSeen_) {
        errors_ << (wanted_.isEmpty()
                        ? QStringLiteral("文件中没有纵断面设计线（ProfAlign）")
                        : QStringLiteral("文件中没有名为“%1”的纵断面设计线（ProfAlign）").arg(wanted_));
    }
    errors_ << chosenGround.errors;
    if (!errors_.isEmpty()) {
        result.errors = errors_;
        return result;
    }

    const double f = unitMetres_.value_or(1.0);
    std::vector<AlignmentPoint> points;
    points.reserve(raw_.size());
    for (const RawPoint& r : raw_)
        points.push_back({r.station * f, r.elevation * f, 0.0});
    for (size_t k = 0; k < raw_.size(); ++k) {
        const RawPoint& r = raw_[k];
        if (r.kind == RawPoint::Kind::Pvi)
            continue;
        const QString element =
            r.kind == RawPoint::Kind::ParaCurve ? QStringLiteral("ParaCurve") : QStringLiteral("CircCurve");
        if (k == 0 || k + 1 == raw_.size()) {
            error(r.line, element, QStringLiteral("纵断面的起点和终点不能设竖曲线"));
            continue;
        }
        if (r.kind == RawPoint::Kind::CircCurve) {
            points[k].radius = r.size * f;
            continue;
        }
        const AlignmentPoint& a = points[k - 1];
        const AlignmentPoint& b = points[k];
        const AlignmentPoint& c = points[k + 1];
        const double gradeIn = (b.elevation - a.elevation) / (b.chainage - a.chainage);
        const double gradeOut = (c.elevation - b.elevation) / (c.chainage - b.chainage);
        const double change = std::abs(gradeOut - gradeIn);
        const double radius = radiusOfLength(r.size, change, f);
        // Equal grades take no curve; chainages out of order are reported by
        // the alignment's own check.
        const bool curve = r.size > 0 && std::isfinite(radius) && !gradesEqual(gradeIn, gradeOut);
        points[k].radius = curve ? radius : 0.0;
    }
    if (!errors_.isEmpty()) {
        result.errors = errors_;
        return result;
    }
    for (GroundPoint& g : chosenGround.points) {
        g.chainage *= f;
        g.elevation *= f;
    }
    result.points = std::move(points);
    result.ground = GroundLine(std::move(chosenGround.points));
    result.profileName = chosenName_;
    return result;
}

}  // namespace

LandXmlResult readLandXml(QByteArrayView bytes, const QString& profAlignName)
{
    if (bytes.size() > kMaxLandXmlBytes) {
        LandXmlResult result;
        result.errors << QStringLiteral("文件大于 %1 MB，未读取").arg(kMaxLandXmlBytes / (1024 * 1024));
        return result;
    }
    return LandXmlParser(bytes, profAlignName).run();
}

}  // namespace talvenor
