#include "files/project_file.h"

#include <QXmlStreamWriter>

#include <optional>
#include <type_traits>

#include "calc/exact_figures.h"
#include "files/landxml_plan.h"
#include "files/landxml_stations.h"
#include "files/landxml_writing.h"
#include "files/project_file_labels.h"
#include "files/project_settings_fields.h"

namespace talvenor {
namespace {

using namespace project_file;

QString text(const std::string& s) { return QString::fromStdString(s); }

void writeProperty(QXmlStreamWriter& xml, const QString& label, const QString& value)
{
    xml.writeEmptyElement(QStringLiteral("Property"));
    xml.writeAttribute(QStringLiteral("label"), label);
    xml.writeAttribute(QStringLiteral("value"), value);
}

QString settingText(int value) { return QString::number(value); }
QString settingText(double value) { return landXmlDecimal(value); }
QString settingText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString settingText(const std::string& value) { return text(value); }
QString settingText(SheetPaper value)
{
    for (const auto& [paper, name] : kPaperNames)
        if (paper == value)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    return {};
}
QString settingText(TerrainKind value)
{
    for (const auto& [kind, name] : kTerrainKindNames)
        if (kind == value)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    return {};
}

template <class T>
constexpr bool kIsList = false;
template <class T>
constexpr bool kIsList<std::vector<T>> = true;

// A settings Feature: the scalar fields as Properties, then each list as a
// Feature of Features (the schema puts a Feature's Properties first).
template <class Settings, class Visit>
void writeFields(QXmlStreamWriter& xml, const Settings& settings, Visit forEach)
{
    forEach(settings, [&](const char* label, const auto& value, SettingRange) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::optional<double>>) {
            if (value)
                writeProperty(xml, QString::fromLatin1(label), settingText(*value));
        } else if constexpr (!kIsList<Value>) {
            writeProperty(xml, QString::fromLatin1(label), settingText(value));
        }
    });
    forEach(settings, [&](const char* label, const auto& value, SettingRange) {
        if constexpr (kIsList<std::decay_t<decltype(value)>>) {
            xml.writeStartElement(QStringLiteral("Feature"));
            xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(label));
            for (const auto& item : value) {
                xml.writeStartElement(QStringLiteral("Feature"));
                writeFields(xml, item, [](const auto& note, auto&& field) { forEachGeologyField(note, field); });
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
    });
}

void writeSettings(QXmlStreamWriter& xml, const JobSettings& settings, const QString& title)
{
    xml.writeStartElement(QStringLiteral("Project"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("Feature"));
    xml.writeAttribute(QStringLiteral("name"), kSettingsName);
    xml.writeAttribute(QStringLiteral("code"), kSettingsCode);
    writeProperty(xml, kFormatVersionLabel, QString::number(kFormatVersion));
    writeFields(xml, settings, [](const auto& s, auto&& field) { forEachSetting(s, field); });
    xml.writeEndElement();  // Feature
    xml.writeEndElement();  // Project
}

// One PntList2D for each run of ground: a gap is where one list ends and
// the next begins, as the schema gives gaps in a profile.
void writeGround(QXmlStreamWriter& xml, const GroundLine& ground, const QString& name)
{
    if (ground.empty())
        return;
    xml.writeStartElement(QStringLiteral("ProfSurf"));
    xml.writeAttribute(QStringLiteral("name"), name);
    const std::vector<GroundPoint>& points = ground.points();
    for (const GroundLine::Run& run : ground.runs()) {
        QString list;
        list.reserve(qsizetype((run.last - run.first + 1) * 20));
        for (std::size_t k = run.first; k <= run.last; ++k) {
            if (!list.isEmpty())
                list += QLatin1Char(' ');
            list += landXmlDecimal(points[k].chainage) + QLatin1Char(' ') + landXmlDecimal(points[k].elevation);
        }
        xml.writeTextElement(QStringLiteral("PntList2D"), list);
    }
    xml.writeEndElement();
}

void writeRadii(QXmlStreamWriter& xml, const std::vector<AlignmentPoint>& points)
{
    QString radii;
    for (const AlignmentPoint& p : points) {
        if (!radii.isEmpty())
            radii += QLatin1Char(' ');
        radii += landXmlDecimal(p.radius);
    }
    xml.writeStartElement(QStringLiteral("Feature"));
    xml.writeAttribute(QStringLiteral("name"), kRadiiName);
    xml.writeAttribute(QStringLiteral("code"), kRadiiCode);
    writeProperty(xml, kRadiiLabel, radii);
    xml.writeEndElement();
}

void writeRouteFeatures(QXmlStreamWriter& xml, const RouteFeatures& features)
{
    xml.writeStartElement(QStringLiteral("Feature"));
    xml.writeAttribute(QStringLiteral("name"), kRouteFeaturesName);
    xml.writeAttribute(QStringLiteral("code"), kRouteFeaturesCode);
    auto optional = [&](const QString& label, const std::optional<double>& value) {
        if (value)
            writeProperty(xml, label, landXmlDecimal(*value));
    };
    for (const RouteFeature& f : features) {
        xml.writeStartElement(QStringLiteral("Feature"));
        xml.writeAttribute(QStringLiteral("name"), text(f.name));
        writeProperty(xml, kType, QString::fromUtf8(routeFeatureTypeText(f.type).data(),
                                                    qsizetype(routeFeatureTypeText(f.type).size())));
        writeProperty(xml, kStation, landXmlDecimal(f.station));
        optional(kEndStation, f.endStation);
        optional(kMinElevation, f.minElevation);
        optional(kMaxElevation, f.maxElevation);
        if (!f.note.empty())
            writeProperty(xml, kNote, text(f.note));
        if (f.fixed)
            writeProperty(xml, kFixed, settingText(true));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

}  // namespace

QByteArray writeProjectFile(const Job& project, const QString& name)
{
    const QString title = name.isEmpty() ? QStringLiteral("纵断面") : name;
    const std::vector<AlignmentPoint>& points = project.points;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    beginLandXml(xml);
    writeSettings(xml, project.settings, title);
    LandXmlProfileExtras extras{[&] { writeGround(xml, project.ground, kGroundName); }, [&] { writeRadii(xml, points); },
                                [&] { writeRouteFeatures(xml, project.features); }, {}, {}, {}};
    // The route in plan: its elements where it is a valid route, and its
    // points as typed in any case; the Alignment's stations are then its.
    std::optional<HorizontalAlignment> plan;
    if (!project.plan.empty())
        if (auto built = HorizontalAlignment::build(project.plan); std::holds_alternative<HorizontalAlignment>(built))
            plan = std::get<HorizontalAlignment>(std::move(built));
    extras.beforeProfile = [&] {
        if (plan)
            writeCoordGeom(xml, *plan);
        if (!project.plan.empty())
            writeTypedPlan(xml, project.plan);
        writeStaEquations(xml, project.chainBreaks);
    };
    if (plan) {
        extras.alignmentLength = QString::fromStdString(differenceText(plan->endStation(), plan->startStation(), 6));
        extras.alignmentStart = landXmlDecimal(plan->startStation());
    }
    writeAlignmentProfile(xml, title, points, LandXmlCoordinates::AsTyped, extras);
    return bytes;
}

}  // namespace talvenor
