#include "files/landxml.h"


#include <cmath>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "files/landxml_figures.h"
#include "files/landxml_plan.h"
#include "files/landxml_stations.h"
#include "files/plain_decimal.h"
#include "files/problem_list.h"
#include "files/xml_tokens.h"

namespace talvenor {
namespace {

// A grade change point as the file gives it, in the file's units.
struct RawPoint {
    enum class Kind { Pvi, ParaCurve, CircCurve } kind = Kind::Pvi;
    double station = 0;
    double elevation = 0;
    double size = 0;  // ParaCurve length or CircCurve radius
    qint64 line = 0;
    QString desc;
};

// The first ProfSurf of a Profile: its points, or why it cannot be read.
// Each PntList2D after the first starts after a gap (the schema's way of
// giving a ground line with stretches missing).
struct RawGround {
    bool seen = false;
    std::vector<GroundPoint> points;
    std::vector<std::size_t> gapsAfter;
    QStringList errors;
};

// Most characters of a PVI's text ("station elevation") and of a text
// attribute that are taken; a file with longer ones is not one to read.
constexpr qsizetype kMaxPointTextChars = 1000;
constexpr qsizetype kMaxAttributeChars = 65536;

QString qs(const std::string& text) { return QString::fromStdString(text); }

class LandXmlParser {
public:
    LandXmlParser(QByteArrayView bytes, const QString& wanted, const ReadBounds& bounds)
        : xml_(bytes, bounds.xmlDepth), wanted_(wanted), bounds_(bounds)
    {
    }

    LandXmlResult run();

private:
    const QXmlStreamReader& reader() const { return xml_.reader(); }
    void error(qint64 line, QStringView element, const QString& what)
    {
        errors_.add(QStringLiteral("第 %1 行 <%2>：%3").arg(line).arg(element).arg(what));
    }
    void readUnits(QStringView element);
    void readProfAlign();
    bool readPoint(RawPoint& point, QStringView element);
    void readProfSurf(RawGround& ground);
    void readPointList(RawGround& ground, int& pairs);
    std::optional<double> attributeNumber(QStringView element, const QString& attribute);
    // A text attribute, empty when absent; nothing (with an error) when too long.
    std::optional<QString> attributeText(QStringView element, const QString& attribute);

    XmlTokens xml_;
    QString wanted_;
    ReadBounds bounds_;
    ProblemList errors_;
    std::optional<double> unitMetres_;
    bool chosenSeen_ = false;
    bool tooManyPoints_ = false;
    QString chosenName_;
    std::vector<RawPoint> raw_;
    qint64 chosenLine_ = 0;
    // The plan of the Alignment being read, and of the chosen ProfAlign's.
    RawPlan alignmentPlan_;
    RawPlan chosenPlan_;
    bool chosenInAlignment_ = false;
    // The chain breaks likewise, with the reasons any cannot be read.
    struct Equations {
        std::vector<GivenStaEquation> given;
        QStringList errors;
    };
    Equations alignmentEquations_;
    Equations chosenEquations_;
};

std::optional<double> LandXmlParser::attributeNumber(QStringView element, const QString& attribute)
{
    const qint64 line = xml_.lineNumber();
    if (!reader().attributes().hasAttribute(attribute)) {
        error(line, element, QStringLiteral("缺少 %1 属性").arg(attribute));
        return std::nullopt;
    }
    const QStringView text = reader().attributes().value(attribute);
    if (const std::optional<double> value = xmlNumber(text.trimmed()))
        return value;
    error(line, element, QStringLiteral("%1 属性“%2”不是数字").arg(attribute, quotedExcerpt(text)));
    return std::nullopt;
}

std::optional<QString> LandXmlParser::attributeText(QStringView element, const QString& attribute)
{
    const QStringView text = reader().attributes().value(attribute);
    if (text.size() <= kMaxAttributeChars)
        return text.toString();
    error(xml_.lineNumber(), element, QStringLiteral("%1 属性长于 %2 个字符").arg(attribute).arg(kMaxAttributeChars));
    return std::nullopt;
}

void LandXmlParser::readUnits(QStringView element)
{
    const qint64 line = xml_.lineNumber();
    if (!unitMetres_) {
        const QStringView unit = reader().attributes().value(QStringLiteral("linearUnit"));
        if (const std::optional<double> metres = landXmlMetresPerUnit(unit))
            unitMetres_ = metres;
        else
            error(line, element, QStringLiteral("不支持的长度单位“%1”").arg(quotedExcerpt(unit)));
    }
    xml_.skipElement();
}

// The station and elevation of a PVI, ParaCurve or CircCurve; false, with
// the error recorded, when its text is not those two numbers.
bool LandXmlParser::readPoint(RawPoint& point, QStringView element)
{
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
    std::optional<double> station, elevation;
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 2) {
        station = xmlNumber(words[0]);
        elevation = xmlNumber(words[1]);
    }
    if (!onlyText || tooLong || !station || !elevation) {
        error(point.line, element, QStringLiteral("内容“%1”不是“桩号 高程”两个数").arg(quotedExcerpt(text.simplified())));
        return false;
    }
    point.station = *station;
    point.elevation = *elevation;
    return true;
}

void LandXmlParser::readProfAlign()
{
    while (xml_.nextChildElement()) {
        const QStringView name = reader().name();
        RawPoint point;
        point.line = xml_.lineNumber();
        QStringView element;
        if (name == QLatin1StringView("PVI")) {
            element = u"PVI";
            point.kind = RawPoint::Kind::Pvi;
        } else if (name == QLatin1StringView("ParaCurve")) {
            element = u"ParaCurve";
            point.kind = RawPoint::Kind::ParaCurve;
            const std::optional<double> length = attributeNumber(element, QStringLiteral("length"));
            if (!length) {
                xml_.skipElement();
                continue;
            }
            if (*length < 0)
                error(point.line, element, QStringLiteral("曲线长度不能为负"));
            point.size = *length;
        } else if (name == QLatin1StringView("CircCurve")) {
            element = u"CircCurve";
            point.kind = RawPoint::Kind::CircCurve;
            const std::optional<double> radius = attributeNumber(element, QStringLiteral("radius"));
            if (!radius) {
                xml_.skipElement();
                continue;
            }
            point.size = std::abs(*radius);
        } else if (name == QLatin1StringView("UnsymParaCurve")) {
            error(point.line, u"UnsymParaCurve",
                  QStringLiteral("不支持不对称竖曲线，请在原软件中改为对称竖曲线（ParaCurve）后再导出"));
            xml_.skipElement();
            continue;
        } else {
            xml_.skipElement();
            continue;
        }
        if (raw_.size() == bounds_.alignmentPoints) {
            errors_.add(QStringLiteral("第 %1 行：%2，未读取").arg(point.line).arg(qs(tooManyAlignmentPointsText())));
            tooManyPoints_ = true;
            return;
        }
        const std::optional<QString> desc = attributeText(element, QStringLiteral("desc"));
        if (!readPoint(point, element) || !desc)
            continue;
        point.desc = *desc;
        raw_.push_back(std::move(point));
    }
}

void LandXmlParser::readProfSurf(RawGround& ground)
{
    ground.seen = true;
    int pairs = 0;
    while (xml_.nextChildElement()) {
        if (reader().name() != QLatin1StringView("PntList2D") || !ground.errors.isEmpty()) {
            xml_.skipElement();
            continue;
        }
        const std::size_t before = ground.points.size();
        readPointList(ground, pairs);
        if (before > 0 && ground.points.size() > before)
            ground.gapsAfter.push_back(before - 1);
    }
    if (!ground.errors.isEmpty())
        ground.points.clear();
}

// The pairs of a PntList2D added to the ground line; the first problem
// ends the ground line (the rest of its text is passed over).
void LandXmlParser::readPointList(RawGround& ground, int& pairs)
{
    const qint64 line = xml_.lineNumber();
    auto fail = [&](const QString& what) {
        if (ground.errors.isEmpty())
            ground.errors << QStringLiteral("第 %1 行 <PntList2D>：%2").arg(line).arg(what);
    };
    std::optional<double> chainage;
    NumberItems items;
    auto take = [&](QStringView item) {
        if (!ground.errors.isEmpty())
            return;
        const std::optional<double> value = xmlNumber(item);
        if (!value) {
            fail(QStringLiteral("“%1”不是数字").arg(quotedExcerpt(item)));
            return;
        }
        if (!chainage) {
            chainage = value;
            return;
        }
        const GroundPoint p{*std::exchange(chainage, std::nullopt), *value};
        ++pairs;
        if (!ground.points.empty()) {
            const GroundPoint& before = ground.points.back();
            if (p == before)
                return;  // a point given twice, as some programs end a ground line
            if (p.chainage == before.chainage) {
                fail(QStringLiteral("第 %1 对与前一对桩号同为 %2，地面高程却不同（%3 与 %4）")
                         .arg(pairs)
                         .arg(qs(plainDecimal(p.chainage)), qs(plainDecimal(before.elevation)), qs(plainDecimal(p.elevation))));
                return;
            }
            if (p.chainage < before.chainage) {
                fail(QStringLiteral("第 %1 对的桩号 %2 小于前一对的 %3，地面线的桩号须逐点增大")
                         .arg(pairs)
                         .arg(qs(plainDecimal(p.chainage)), qs(plainDecimal(before.chainage))));
                return;
            }
        }
        if (ground.points.size() == bounds_.groundPoints) {
            fail(qs(tooManyGroundPointsText()));
            return;
        }
        ground.points.push_back(p);
    };
    const bool onlyText = xml_.readText([&](QStringView piece) { items.add(piece, take); });
    items.finish(take);
    if (xml_.failed())
        return;
    if (!onlyText)
        fail(QStringLiteral("其中不应有子元素"));
    else if (chainage)
        fail(QStringLiteral("数的个数不是偶数，应为“桩号 高程”成对排列"));
}

LandXmlResult LandXmlParser::run()
{
    LandXmlResult result;
    RawGround profileGround;  // the first ProfSurf of the Profile being read
    RawGround chosenGround;
    bool chosenInProfile = false;
    bool rootSeen = false;
    while (!tooManyPoints_) {
        const QXmlStreamReader::TokenType token = xml_.next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::EndElement && reader().name() == QLatin1StringView("Alignment")) {
            if (chosenInAlignment_ && !chosenPlan_.seen)
                chosenPlan_ = std::move(alignmentPlan_);
            if (chosenInAlignment_)
                chosenEquations_ = std::move(alignmentEquations_);
            chosenInAlignment_ = false;
            alignmentPlan_ = {};
            alignmentEquations_ = {};
            continue;
        }
        if (token == QXmlStreamReader::EndElement && reader().name() == QLatin1StringView("Profile")) {
            if (chosenInProfile && !chosenGround.seen)
                chosenGround = std::move(profileGround);
            chosenInProfile = false;
            profileGround = {};
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader().name();
        if (!rootSeen) {
            rootSeen = true;
            if (const QString problem = landXmlRootProblem(xml_); !problem.isEmpty()) {
                errors_.add(problem);
                break;
            }
            continue;
        }
        if (element == QLatin1StringView("Metric") || element == QLatin1StringView("Imperial")) {
            readUnits(element == QLatin1StringView("Metric") ? u"Metric" : u"Imperial");
        } else if (element == QLatin1StringView("Alignment")) {
            alignmentPlan_ = {};
            const QStringView sta = reader().attributes().value(QStringLiteral("staStart"));
            if (const std::optional<double> start = xmlNumber(sta.trimmed()))
                alignmentPlan_.staStart = *start;
            else if (!sta.isEmpty())
                alignmentPlan_.errors << QStringLiteral("第 %1 行 <Alignment>：staStart 属性“%2”不是数字")
                                             .arg(xml_.lineNumber())
                                             .arg(quotedExcerpt(sta));
        } else if (element == QLatin1StringView("StaEquation")) {
            if (alignmentEquations_.given.size() >= bounds_.alignmentPoints) {
                if (alignmentEquations_.errors.isEmpty())
                    alignmentEquations_.errors << QStringLiteral("第 %1 行：断链超过 %2 处的上限，未读取")
                                                      .arg(xml_.lineNumber())
                                                      .arg(kMaxAlignmentPoints);
            } else if (auto given = readStaEquation(reader(), xml_.lineNumber(), alignmentEquations_.errors)) {
                alignmentEquations_.given.push_back(std::move(*given));
            }
        } else if (element == QLatin1StringView("CoordGeom")) {
            if (alignmentPlan_.elements.empty())
                readCoordGeom(xml_, alignmentPlan_, bounds_);
            else
                xml_.skipElement();
        } else if (isTypedPlanFeature(xml_) && !alignmentPlan_.typed) {
            readTypedPlan(xml_, alignmentPlan_, bounds_);
        } else if (element == QLatin1StringView("Profile")) {
            profileGround = {};
        } else if (element == QLatin1StringView("ProfAlign")) {
            const QStringView name = reader().attributes().value(QStringLiteral("name"));
            if (!chosenSeen_ && (wanted_.isEmpty() || name == wanted_)) {
                chosenSeen_ = true;
                chosenName_ = quotedExcerpt(name, kMaxAttributeChars);
                chosenLine_ = xml_.lineNumber();
                chosenInProfile = true;
                chosenInAlignment_ = true;
                readProfAlign();
            } else {
                xml_.skipElement();
            }
        } else if (element == QLatin1StringView("ProfSurf")) {
            if (!profileGround.seen)
                readProfSurf(profileGround);
            else
                xml_.skipElement();
        }
    }
    if (xml_.failed())
        errors_.add(xml_.error());
    if (errors_.empty() && !rootSeen)
        errors_.add(QStringLiteral("文件中没有 XML 内容"));
    if (errors_.empty() && !chosenSeen_) {
        errors_.add(wanted_.isEmpty()
                        ? QStringLiteral("文件中没有纵断面设计线（ProfAlign）")
                        : QStringLiteral("文件中没有名为“%1”的纵断面设计线（ProfAlign）").arg(wanted_));
    }
    if (!errors_.empty()) {
        result.errors = errors_.take();
        return result;
    }

    const double f = unitMetres_.value_or(1.0);
    std::vector<AlignmentPoint> points;
    points.reserve(raw_.size());
    for (const RawPoint& r : raw_)
        points.push_back({r.station * f, r.elevation * f, 0.0, r.desc.toStdString()});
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
    ChainBreaksOfFile breaks = chosenEquations_.errors.isEmpty()
                                   ? chainBreaksOfFile(chosenEquations_.given, f)
                                   : ChainBreaksOfFile{{}, std::move(chosenEquations_.errors)};
    errors_.add(breaks.errors);
    if (!errors_.empty()) {
        result.errors = errors_.take();
        return result;
    }
    result.chainBreaks = std::move(breaks.breaks);
    for (GroundPoint& g : chosenGround.points) {
        g.chainage *= f;
        g.elevation *= f;
        if (const std::string problem = pointMagnitudeProblem(g.chainage, g.elevation);
            !problem.empty() && chosenGround.errors.isEmpty())
            chosenGround.errors << QStringLiteral("<ProfSurf>：地面点（%1, %2）%3")
                                       .arg(qs(plainDecimal(g.chainage)), qs(plainDecimal(g.elevation)), qs(problem));
    }
    if (!chosenGround.errors.isEmpty())
        chosenGround.points.clear();
    if (chosenPlan_.seen) {
        PlanOfFile plan = planOfFile(chosenPlan_, f);
        result.plan = std::move(plan.plan);
        result.planErrors = std::move(plan.errors);
    }
    result.points = std::move(points);
    result.ground = GroundLine(std::move(chosenGround.points), std::move(chosenGround.gapsAfter));
    result.groundErrors = std::move(chosenGround.errors);
    result.profileName = chosenName_;
    return result;
}

}  // namespace

LandXmlResult readLandXml(QByteArrayView bytes, const QString& profAlignName, const ReadBounds& bounds)
{
    if (bytes.size() > kMaxLandXmlBytes) {
        LandXmlResult result;
        result.errors << QStringLiteral("文件大于 %1 MB，未读取").arg(kMaxLandXmlBytes / (1024 * 1024));
        return result;
    }
    return LandXmlParser(bytes, profAlignName, bounds).run();
}

}  // namespace talvenor
