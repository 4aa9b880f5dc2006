#include "files/project_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "calc/design_check.h"
#include "calc/route_feature_rules.h"
#include "calc/limits.h"
#include "calc/setting_rules.h"
#include "files/landxml.h"
#include "files/problem_list.h"
#include "files/project_file_labels.h"
#include "files/project_settings_fields.h"
#include "files/xml_tokens.h"

namespace talvenor {
namespace {

using namespace project_file;

struct PropertyValue {
    QString value;
    qint64 line = 0;
};
// A Feature: its name, its Properties by label and its nested Features.
struct FeatureContent {
    qint64 line = 0;
    QString name;
    std::map<QString, PropertyValue> properties;
    std::vector<FeatureContent> children;
};

// The numbers of a list, at most one more than any alignment has points
// (which tells that the list does not fit the points).
std::optional<std::vector<double>> numberList(const QString& text, std::size_t most)
{
    std::vector<double> values;
    for (QStringView item : QStringView(text).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = item.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
        if (values.size() > most)
            break;
    }
    return values;
}

// Bounds of the project's own parts: Features (route features, settings,
// geology notes) and their Properties, and the characters of a Property's
// value (the radii list of the most points is far shorter).
std::size_t maxFeatureElements(const ReadBounds& bounds) { return 2 * bounds.routeFeatures; }
std::size_t maxPropertyElements(const ReadBounds& bounds) { return 16 * bounds.routeFeatures; }
qsizetype maxPropertyChars(const ReadBounds& bounds) { return 64 * qsizetype(bounds.alignmentPoints); }

// The project's own parts of a LandXML file, beside what readLandXml reads.
class ExtrasParser {
public:
    ExtrasParser(QByteArrayView bytes, const ReadBounds& bounds) : xml_(bytes, bounds.xmlDepth), bounds_(bounds) {}

    void run()
    {
        if (xml_.nextChildElement())
            walk(true);
        if (xml_.failed())
            errors.add(xml_.error());
    }

    ProblemList errors;
    std::optional<FeatureContent> settings;
    std::optional<std::vector<double>> radii;
    qint64 radiiLine = 0;
    RouteFeatures features;

private:
    void error(qint64 line, const QString& element, const QString& what)
    {
        errors.add(QStringLiteral("第 %1 行 <%2>：%3").arg(line).arg(element, what));
    }
    const QXmlStreamReader& reader() const { return xml_.reader(); }
    bool isFeature(const QString& code) const
    {
        return reader().name() == QLatin1StringView("Feature") && reader().attributes().value(QStringLiteral("code")) == code;
    }
    // Stops reading with `what` when a count passes its bound.
    bool withinBound(std::size_t& count, std::size_t bound, const std::string& what)
    {
        if (++count <= bound)
            return true;
        if (!stopped_)
            errors.add(QStringLiteral("第 %1 行：%2，未读取").arg(xml_.lineNumber()).arg(QString::fromStdString(what)));
        stopped_ = true;
        return false;
    }
    // A text attribute of the current element, at most `limit` characters.
    std::optional<QString> attributeText(const QString& attribute, qsizetype limit)
    {
        const QStringView text = reader().attributes().value(attribute);
        if (text.size() <= limit)
            return text.toString();
        error(xml_.lineNumber(), reader().name().toString(), QStringLiteral("%1 属性长于 %2 个字符").arg(attribute).arg(limit));
        return std::nullopt;
    }

    // The elements under the current one; `root` for those of LandXML.
    void walk(bool root)
    {
        while (!stopped_ && xml_.nextChildElement()) {
            if (root && reader().name() == QLatin1StringView("Project"))
                readProject();
            else if (reader().name() == QLatin1StringView("Profile"))
                readProfile();
            else
                walk(false);
        }
    }

    void readProject()
    {
        while (!stopped_ && xml_.nextChildElement()) {
            if (!settings && isFeature(kSettingsCode))
                settings = readFeature();
            else
                xml_.skipElement();
        }
    }

    // The first ProfAlign of the file is the profile readLandXml reads; the
    // route features are those of its Profile.
    void readProfile()
    {
        bool chosenHere = false;
        std::optional<RouteFeatures> found;
        while (!stopped_ && xml_.nextChildElement()) {
            if (reader().name() == QLatin1StringView("ProfAlign") && !profAlignSeen_) {
                profAlignSeen_ = chosenHere = true;
                readProfAlign();
            } else if (!found && isFeature(kRouteFeaturesCode)) {
                found = readRouteFeatures(readFeature());
            } else {
                xml_.skipElement();
            }
        }
        if (chosenHere && found)
            features = std::move(*found);
    }

    void readProfAlign()
    {
        while (!stopped_ && xml_.nextChildElement()) {
            if (!radii && isFeature(kRadiiCode)) {
                const FeatureContent content = readFeature();
                const auto at = content.properties.find(kRadiiLabel);
                if (at == content.properties.end())
                    continue;
                radiiLine = at->second.line;
                radii = numberList(at->second.value, bounds_.alignmentPoints);
                if (!radii)
                    error(radiiLine, QStringLiteral("Property"), QStringLiteral("竖曲线半径列表中有不是数字的内容"));
            } else {
                xml_.skipElement();
            }
        }
    }

    FeatureContent readFeature()
    {
        FeatureContent content;
        content.line = xml_.lineNumber();
        if (!withinBound(features_, maxFeatureElements(bounds_), tooManyRouteFeaturesText()))
            return content;
        content.name = attributeText(QStringLiteral("name"), maxPropertyChars(bounds_)).value_or(QString());
        while (!stopped_ && xml_.nextChildElement()) {
            if (reader().name() == QLatin1StringView("Property")) {
                const qint64 line = xml_.lineNumber();
                if (!withinBound(properties_, maxPropertyElements(bounds_), tooManyRouteFeaturesText()))
                    return content;
                const std::optional<QString> label = attributeText(QStringLiteral("label"), maxPropertyChars(bounds_));
                const std::optional<QString> value = attributeText(QStringLiteral("value"), maxPropertyChars(bounds_));
                if (label && value && !content.properties.emplace(*label, PropertyValue{*value, line}).second)
                    error(line, QStringLiteral("Property"), QStringLiteral("“%1”出现了两次").arg(quotedExcerpt(*label)));
                xml_.skipElement();
            } else if (reader().name() == QLatin1StringView("Feature")) {
                content.children.push_back(readFeature());
            } else {
                xml_.skipElement();
            }
        }
        return content;
    }

    RouteFeatures readRouteFeatures(const FeatureContent& content)
    {
        RouteFeatures result;
        if (content.children.size() > bounds_.routeFeatures) {
            error(content.line, QStringLiteral("Feature"), QString::fromStdString(tooManyRouteFeaturesText()));
            return result;
        }
        for (const FeatureContent& item : content.children) {
            RouteFeature f;
            f.name = item.name.toStdString();
            bool ok = true;
            auto number = [&](const QString& label) -> std::optional<double> {
                const auto at = item.properties.find(label);
                if (at == item.properties.end())
                    return std::nullopt;
                if (std::optional<double> value = xmlNumber(at->second.value))
                    return value;
                error(at->second.line, QStringLiteral("Property"),
                      QStringLiteral("%1 的值“%2”不是数字").arg(label, at->second.value));
                ok = false;
                return std::nullopt;
            };
            if (const std::optional<double> station = number(kStation)) {
                f.station = *station;
            } else if (ok) {
                error(item.line, QStringLiteral("Feature"), QStringLiteral("控制点与构造物缺少 station（桩号）"));
                ok = false;
            }
            f.endStation = number(kEndStation);
            f.minElevation = number(kMinElevation);
            f.maxElevation = number(kMaxElevation);
            if (const auto at = item.properties.find(kNote); at != item.properties.end())
                f.note = at->second.value.toStdString();
            if (const auto at = item.properties.find(kFixed); at != item.properties.end()) {
                const QString value = at->second.value.trimmed();
                if (value == QLatin1StringView("true") || value == QLatin1StringView("1")) {
                    f.fixed = true;
                } else if (value != QLatin1StringView("false") && value != QLatin1StringView("0")) {
                    error(at->second.line, QStringLiteral("Property"),
                          QStringLiteral("%1 的值“%2”应为 true 或 false").arg(kFixed, at->second.value));
                    ok = false;
                }
            }
            if (const auto at = item.properties.find(kType); at != item.properties.end()) {
                if (const auto type = routeFeatureTypeOf(at->second.value.toStdString())) {
                    f.type = *type;
                } else {
                    error(at->second.line, QStringLiteral("Property"),
                          QStringLiteral("不认识的控制点与构造物类型“%1”").arg(at->second.value));
                    ok = false;
                }
            }
            if (ok) {
                if (const std::string problem = routeFeatureProblem(f); !problem.empty())
                    error(item.line, QStringLiteral("Feature"), QString::fromStdString(problem));
                else
                    result.push_back(std::move(f));
            }
        }
        return result;
    }

    XmlTokens xml_;
    ReadBounds bounds_;
    bool profAlignSeen_ = false;
    bool stopped_ = false;
    std::size_t features_ = 0;
    std::size_t properties_ = 0;
};

// Reads each setting the file has into `settings`, checking its range.
class SettingsReader {
public:
    explicit SettingsReader(QStringList& errors) : errors_(errors) {}

    template <class Target, class Visit>
    void read(const FeatureContent& content, Target& target, Visit forEach)
    {
        forEach(target, [&](const char* label, auto& value, SettingRange range) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::vector<GeologyNote>>) {
                const auto at = std::find_if(content.children.begin(), content.children.end(),
                                             [&](const FeatureContent& c) { return c.name == QLatin1StringView(label); });
                if (at == content.children.end())
                    return;
                value.clear();
                for (const FeatureContent& item : at->children) {
                    GeologyNote note;
                    read(item, note, [](auto& n, auto&& field) { forEachGeologyField(n, field); });
                    if (const std::string rule = geologyNoteRule(note); !rule.empty())
                        noteProblem(item, value.size(), QString::fromStdString(rule));
                    value.push_back(std::move(note));
                }
                if (const auto overlap = overlappingGeologyNotes(value))
                    noteProblem(at->children[overlap->second], overlap->second,
                                QStringLiteral("与第 %1 条的桩号范围重叠").arg(overlap->first + 1));
            } else {
                const auto at = content.properties.find(QString::fromLatin1(label));
                if (at != content.properties.end())
                    take(QString::fromLatin1(label), at->second, value, range);
            }
        });
    }

private:
    void problem(const QString& label, const PropertyValue& p, const QString& what)
    {
        errors_ << QStringLiteral("第 %1 行 <Property>：设置 %2 的值“%3”%4").arg(p.line).arg(label, p.value, what);
    }
    void noteProblem(const FeatureContent& note, std::size_t index, const QString& what)
    {
        errors_ << QStringLiteral("第 %1 行 <Feature>：第 %2 条地质概况：%3").arg(note.line).arg(index + 1).arg(what);
    }

    // The rule of calc/setting_rules.h the setting is held to: what is
    // allowed, or empty when the value is.
    static std::string ruleFor(double value, SettingRange range)
    {
        switch (range) {
        case SettingRange::Any: return {};
        case SettingRange::DesignSpeed: return designSpeedRule(static_cast<int>(value));
        case SettingRange::StationInterval: return stationIntervalRule(value);
        case SettingRange::RoadbedWidth: return roadbedWidthRule(value);
        case SettingRange::SideSlope: return sideSlopeRule(value);
        case SettingRange::SheetScale: return sheetScaleRule(value);
        case SettingRange::SheetExaggeration: return sheetExaggerationRule(static_cast<int>(value));
        case SettingRange::SheetOverlap: return sheetOverlapRule(value);
        case SettingRange::SnapChainageStep: return snapChainageStepRule(value);
        case SettingRange::SnapGradeStep: return snapGradeStepRule(value);
        case SettingRange::RadiusStep: return radiusStepRule(value);
        case SettingRange::SectionWidth: return sectionWidthRule(value);
        case SettingRange::TableStation: return tableStationRule(value);
        }
        return {};
    }

    bool inRange(const QString& label, const PropertyValue& p, double value, SettingRange range)
    {
        const std::string rule = ruleFor(value, range);
        if (rule.empty())
            return true;
        problem(label, p, QString::fromStdString(rule));
        return false;
    }

    void take(const QString& label, const PropertyValue& p, int& value, SettingRange range)
    {
        bool ok = false;
        const int read = p.value.trimmed().toInt(&ok);
        if (!ok)
            problem(label, p, QStringLiteral("不是整数"));
        else if (inRange(label, p, read, range))
            value = read;
    }
    void take(const QString& label, const PropertyValue& p, double& value, SettingRange range)
    {
        const std::optional<double> read = xmlNumber(p.value);
        if (!read)
            problem(label, p, QStringLiteral("不是数字"));
        else if (inRange(label, p, *read, range))
            value = *read;
    }
    void take(const QString& label, const PropertyValue& p, std::optional<double>& value, SettingRange range)
    {
        const std::optional<double> read = xmlNumber(p.value);
        if (!read)
            problem(label, p, QStringLiteral("不是数字"));
        else if (inRange(label, p, *read, range))
            value = *read;
    }
    void take(const QString& label, const PropertyValue& p, bool& value, SettingRange)
    {
        const QString text = p.value.trimmed();
        if (text == QLatin1StringView("true") || text == QLatin1StringView("1"))
            value = true;
        else if (text == QLatin1StringView("false") || text == QLatin1StringView("0"))
            value = false;
        else
            problem(label, p, QStringLiteral("应为 true 或 false"));
    }
    void take(const QString&, const PropertyValue& p, std::string& value, SettingRange) { value = p.value.toStdString(); }
    void take(const QString& label, const PropertyValue& p, SheetPaper& value, SettingRange)
    {
        for (const auto& [paper, name] : kPaperNames) {
            if (p.value.trimmed() == QLatin1StringView(name.data(), qsizetype(name.size()))) {
                value = paper;
                return;
            }
        }
        problem(label, p, QString::fromStdString(sheetPaperRule()));
    }
    void take(const QString& label, const PropertyValue& p, TerrainKind& value, SettingRange)
    {
        for (const auto& [kind, name] : kTerrainKindNames) {
            if (p.value.trimmed() == QLatin1StringView(name.data(), qsizetype(name.size()))) {
                value = kind;
                return;
            }
        }
        problem(label, p, QStringLiteral("应为 surveyPoints（测量点）、surface（LandXML 曲面）或 dem（格网 DEM）"));
    }

    QStringList& errors_;
};

// The curve length a radius gives point k, with the grades the file has; 0
// at the ends and between equal grades.
double curveLength(const std::vector<AlignmentPoint>& points, std::size_t k, double radius)
{
    if (k == 0 || k + 1 >= points.size())
        return 0;
    auto grade = [&](std::size_t j) {
        return (points[j + 1].elevation - points[j].elevation) / (points[j + 1].chainage - points[j].chainage);
    };
    const double change = std::fabs(grade(k) - grade(k - 1));
    return std::isfinite(change) ? radius * change : 0;
}

// The exact radii of the file's own list, where they agree with the curves
// the file gives; the file's curves elsewhere. A curve's length is written
// to six decimals, and the radius read from it (radiusOfLength) is one whose
// length lies within half a unit of the sixth decimal of the written one, as
// the listed radius's own does: they agree within a whole unit of the sixth
// decimal (and the doubles' own error).
void takeRadii(std::vector<AlignmentPoint>& points, const std::vector<double>& radii)
{
    if (radii.size() != points.size())
        return;
    constexpr double kWrittenLengthUnit = 1e-6;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double given = curveLength(points, k, points[k].radius);
        const double listed = curveLength(points, k, radii[k]);
        if (std::fabs(listed - given) <= kWrittenLengthUnit + 1e-9 * std::max(1.0, std::fabs(given)))
            points[k].radius = radii[k];
    }
}

}  // namespace

ProjectFileResult readProjectFile(QByteArrayView bytes, const ReadBounds& bounds)
{
    ProjectFileResult result;
    LandXmlResult base = readLandXml(bytes, {}, bounds);
    if (!base.errors.isEmpty()) {
        result.errors = std::move(base.errors);
        return result;
    }
    ExtrasParser extras(bytes, bounds);
    extras.run();
    JobSettings settings;
    QStringList settingErrors;
    if (extras.settings) {
        SettingsReader reader(settingErrors);
        reader.read(*extras.settings, settings, [](auto& s, auto&& field) { forEachSetting(s, field); });
    }
    extras.errors.add(settingErrors);
    if (!extras.errors.empty()) {
        result.errors = extras.errors.take();
        return result;
    }
    result.project.points = std::move(base.points);
    if (extras.radii)
    {
        std::vector<AlignmentPoint> points = result.project.points;
        takeRadii(points, *extras.radii);
        result.project.points = std::move(points);
    }
    result.project.ground = std::move(base.ground);
    result.groundErrors = std::move(base.groundErrors);
    result.project.plan = std::move(base.plan);
    result.project.chainBreaks = std::move(base.chainBreaks);
    result.planErrors = std::move(base.planErrors);
    result.project.features = std::move(extras.features);
    result.project.settings = std::move(settings);
    result.hasSettings = extras.settings.has_value();
    if (extras.settings) {
        const auto version = extras.settings->properties.find(kFormatVersionLabel);
        const int number = version == extras.settings->properties.end() ? 1 : version->second.value.trimmed().toInt();
        if (number > kFormatVersion || (number < 1 && version != extras.settings->properties.end()))
            result.notKept << QStringLiteral("文件格式版本为“%1”，本版本的程序为 %2：较新版本加入的内容不会被读取和保存")
                                  .arg(quotedExcerpt(version->second.value), QString::number(kFormatVersion));
    }
    result.profileName = base.profileName;
    return result;
}

}  // namespace talvenor
