#include "files/landxml_surface.h"

#include <QHash>

#include <cmath>

#include "files/landxml.h"
#include "files/problem_list.h"
#include "files/xml_tokens.h"

namespace talvenor {
namespace {

// Most characters of a P's or an F's text, and of a PntList3D's.
constexpr qsizetype kMaxItemChars = 1000;
constexpr qsizetype kMaxListChars = 64 * 1024 * 1024;

class SurfaceParser {
public:
    SurfaceParser(QByteArrayView bytes, const QString& wanted, const TerrainReadBounds& bounds)
        : xml_(bytes, bounds.xmlDepth), wanted_(wanted), bounds_(bounds)
    {
    }
    LandXmlSurface run();

private:
    const QXmlStreamReader& reader() const { return xml_.reader(); }
    void error(qint64 line, QStringView element, const QString& what)
    {
        errors_.add(QStringLiteral("第 %1 行 <%2>：%3").arg(line).arg(element).arg(what));
    }
    // The text of the current element, at most `limit` characters; nothing
    // (with the error) when it is longer or holds an element.
    std::optional<QString> text(QStringView element, qsizetype limit);
    void readSurface();
    void readPoints();
    void readFaces();
    void readBreakLines();
    void readBreakLine(int number);
    bool full() const { return errors_.full() || tooMany_; }

    XmlTokens xml_;
    QString wanted_;
    TerrainReadBounds bounds_;
    ProblemList errors_;
    bool tooMany_ = false;
    bool chosenSeen_ = false;
    LandXmlSurface surface_;
    QHash<QString, std::uint32_t> indexOfId_;
    std::optional<double> unitMetres_;
};

std::optional<QString> SurfaceParser::text(QStringView element, qsizetype limit)
{
    const qint64 line = xml_.lineNumber();
    QString all;
    bool tooLong = false;
    const bool onlyText = xml_.readText([&](QStringView piece) {
        if (all.size() + piece.size() > limit)
            tooLong = true;
        else if (!tooLong)
            all += piece;
    });
    if (xml_.failed())
        return std::nullopt;
    if (!onlyText) {
        error(line, element, QStringLiteral("其中不应有子元素"));
        return std::nullopt;
    }
    if (tooLong) {
        error(line, element, QStringLiteral("内容长于 %1 个字符").arg(limit));
        return std::nullopt;
    }
    return all;
}

void SurfaceParser::readPoints()
{
    while (!full() && xml_.nextChildElement()) {
        if (reader().name() != QLatin1StringView("P")) {
            xml_.skipElement();
            continue;
        }
        const qint64 line = xml_.lineNumber();
        if (surface_.points.size() == bounds_.surveyPoints) {
            errors_.add(QStringLiteral("第 %1 行 <P>：%2，未读取").arg(line).arg(QString::fromStdString(tooManySurveyPointsText())));
            tooMany_ = true;
            return;
        }
        const QString id = reader().attributes().value(QStringLiteral("id")).toString().trimmed();
        const std::optional<QString> content = text(u"P", kMaxItemChars);
        if (!content)
            continue;
        if (id.isEmpty() || id.size() > kMaxItemChars) {
            error(line, u"P", QStringLiteral("缺少 id 属性"));
            continue;
        }
        const QStringList words = content->simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::optional<double> n, e, z;
        if (words.size() == 3) {
            n = xmlNumber(words[0]);
            e = xmlNumber(words[1]);
            z = xmlNumber(words[2]);
        }
        if (!n || !e || !z) {
            error(line, u"P", QStringLiteral("内容“%1”不是“北坐标 东坐标 高程”三个数").arg(quotedExcerpt(content->simplified())));
            continue;
        }
        if (const auto seen = indexOfId_.constFind(id); seen != indexOfId_.constEnd()) {
            error(line, u"P", QStringLiteral("点 id“%1”重复（第 %2 行已有）")
                                  .arg(quotedExcerpt(id))
                                  .arg(surface_.points[*seen].line));
            continue;
        }
        indexOfId_.insert(id, std::uint32_t(surface_.points.size()));
        surface_.points.push_back({id.toStdString(), *n, *e, *z, {}, int(std::min<qint64>(line, INT32_MAX))});
    }
}

void SurfaceParser::readFaces()
{
    while (!full() && xml_.nextChildElement()) {
        if (reader().name() != QLatin1StringView("F")) {
            xml_.skipElement();
            continue;
        }
        const qint64 line = xml_.lineNumber();
        if (surface_.faces.size() == bounds_.tinFaces) {
            errors_.add(QStringLiteral("第 %1 行 <F>：%2，未读取").arg(line).arg(QString::fromStdString(tooManyTinFacesText())));
            tooMany_ = true;
            return;
        }
        const bool invisible = reader().attributes().value(QStringLiteral("i")).trimmed() == QLatin1StringView("1");
        const std::optional<QString> content = text(u"F", kMaxItemChars);
        if (!content || invisible)
            continue;
        const QStringList ids = content->simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (ids.size() != 3) {
            error(line, u"F", QStringLiteral("内容“%1”不是三个点 id").arg(quotedExcerpt(content->simplified())));
            continue;
        }
        TinTriangle face{};
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const auto found = indexOfId_.constFind(ids[k]);
            if (found == indexOfId_.constEnd()) {
                error(line, u"F", QStringLiteral("点 id“%1”不在 Pnts 中").arg(quotedExcerpt(ids[k])));
                ok = false;
                break;
            }
            face[std::size_t(k)] = *found;
        }
        if (ok)
            surface_.faces.push_back(face);
    }
}

void SurfaceParser::readBreakLine(int count)
{
    while (!full() && xml_.nextChildElement()) {
        if (reader().name() != QLatin1StringView("PntList3D")) {
            xml_.skipElement();
            continue;
        }
        const qint64 line = xml_.lineNumber();
        const std::optional<QString> content = text(u"PntList3D", kMaxListChars);
        if (!content)
            continue;
        const QStringList words = content->simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() % 3 != 0 || words.size() < 6) {
            error(line, u"PntList3D", QStringLiteral("特征线的数应为“北坐标 东坐标 高程”成组排列，至少两组"));
            continue;
        }
        BreakLine breakLine{{}, "第 " + std::to_string(count) + " 条特征线（第 " + std::to_string(line) + " 行）"};
        for (qsizetype k = 0; k < words.size(); k += 3) {
            const std::optional<double> n = xmlNumber(words[k]), e = xmlNumber(words[k + 1]), z = xmlNumber(words[k + 2]);
            if (!n || !e || !z) {
                error(line, u"PntList3D", QStringLiteral("“%1 %2 %3”不是三个数").arg(words[k], words[k + 1], words[k + 2]));
                return;
            }
            if (surface_.points.size() == bounds_.surveyPoints) {
                errors_.add(QStringLiteral("第 %1 行 <PntList3D>：%2，未读取").arg(line).arg(QString::fromStdString(tooManySurveyPointsText())));
                tooMany_ = true;
                return;
            }
            breakLine.points.push_back(std::uint32_t(surface_.points.size()));
            surface_.points.push_back({"特征线" + std::to_string(count) + "-" + std::to_string(k / 3 + 1), *n, *e, *z, {},
                                       int(std::min<qint64>(line, INT32_MAX))});
        }
        surface_.breakLines.push_back(std::move(breakLine));
    }
}

void SurfaceParser::readBreakLines()
{
    int count = 0;
    while (!full() && xml_.nextChildElement()) {
        if (reader().name() == QLatin1StringView("Breakline"))
            readBreakLine(++count);
        else
            xml_.skipElement();
    }
}

void SurfaceParser::readSurface()
{
    surface_.name = quotedExcerpt(reader().attributes().value(QStringLiteral("name")), 200);
    while (!full() && xml_.nextChildElement()) {
        const QStringView name = reader().name();
        if (name == QLatin1StringView("Definition")) {
            while (!full() && xml_.nextChildElement()) {
                if (reader().name() == QLatin1StringView("Pnts"))
                    readPoints();
                else if (reader().name() == QLatin1StringView("Faces"))
                    readFaces();
                else
                    xml_.skipElement();
            }
        } else if (name == QLatin1StringView("SourceData")) {
            while (!full() && xml_.nextChildElement()) {
                if (reader().name() == QLatin1StringView("Breaklines"))
                    readBreakLines();
                else
                    xml_.skipElement();
            }
        } else {
            xml_.skipElement();
        }
    }
}

LandXmlSurface SurfaceParser::run()
{
    bool rootSeen = false;
    while (!full()) {
        const QXmlStreamReader::TokenType token = xml_.next();
        if (token == QXmlStreamReader::Invalid)
            break;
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
            const QStringView unit = reader().attributes().value(QStringLiteral("linearUnit"));
            if (!unitMetres_) {
                unitMetres_ = landXmlMetresPerUnit(unit);
                if (!unitMetres_)
                    error(xml_.lineNumber(), element, QStringLiteral("不支持的长度单位“%1”").arg(quotedExcerpt(unit)));
            }
            xml_.skipElement();
        } else if (element == QLatin1StringView("CoordinateSystem")) {
            const QXmlStreamAttributes attributes = reader().attributes();
            if (const QStringView epsg = attributes.value(QStringLiteral("epsgCode")).trimmed(); !epsg.isEmpty())
                surface_.coordinateSystem = QStringLiteral("EPSG:%1").arg(epsg.left(kMaxItemChars));
            else if (const QStringView wkt = attributes.value(QStringLiteral("ogcWktCode")).trimmed(); !wkt.isEmpty())
                surface_.coordinateSystem = wkt.left(kMaxListChars).toString();
            else
                surface_.coordinateSystem = attributes.value(QStringLiteral("proj4String")).trimmed().left(kMaxItemChars).toString();
            xml_.skipElement();
        } else if (element == QLatin1StringView("Surface")) {
            const QStringView name = reader().attributes().value(QStringLiteral("name"));
            if (!chosenSeen_ && (wanted_.isEmpty() || name == wanted_)) {
                chosenSeen_ = true;
                readSurface();
            } else {
                xml_.skipElement();
            }
        }
    }
    if (xml_.failed())
        errors_.add(xml_.error());
    if (errors_.empty() && !rootSeen)
        errors_.add(QStringLiteral("文件中没有 XML 内容"));
    if (errors_.empty() && !chosenSeen_)
        errors_.add(wanted_.isEmpty() ? QStringLiteral("文件中没有地面模型（Surface）")
                                      : QStringLiteral("文件中没有名为“%1”的地面模型（Surface）").arg(quotedExcerpt(wanted_)));
    if (errors_.empty() && surface_.points.empty())
        errors_.add(QStringLiteral("地面模型“%1”中没有点（Pnts/P）").arg(surface_.name));
    if (!errors_.empty()) {
        LandXmlSurface failed;
        failed.errors = errors_.take();
        return failed;
    }
    if (!surface_.faces.empty())
        surface_.breakLines.clear();  // the faces hold them
    const double f = unitMetres_.value_or(1.0);
    if (f != 1.0)
        for (SurveyPoint& p : surface_.points) {
            p.x *= f;
            p.y *= f;
            p.z *= f;
        }
    return std::move(surface_);
}

}  // namespace

LandXmlSurface readLandXmlSurface(QByteArrayView bytes, const QString& surfaceName, const TerrainReadBounds& bounds)
{
    if (bytes.size() > kMaxLandXmlBytes) {
        LandXmlSurface result;
        result.errors << QStringLiteral("文件大于 %1 MB，未读取").arg(kMaxLandXmlBytes / (1024 * 1024));
        return result;
    }
    return SurfaceParser(bytes, surfaceName, bounds).run();
}

TinBuild tinOfSurface(const LandXmlSurface& surface, const TinOptions& options)
{
    if (!surface.faces.empty())
        return tinFromFaces(surface.points, surface.faces);
    return buildTin(surface.points, surface.breakLines, options);
}

}  // namespace talvenor
