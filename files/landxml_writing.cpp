#include "files/landxml_writing.h"

#include <QDateTime>

#include <optional>


#include "calc/exact_figures.h"
#include "files/landxml.h"
#include "files/plain_decimal.h"

namespace talvenor {

void beginLandXml(QXmlStreamWriter& xml)
{
    const QDateTime now = QDateTime::currentDateTime();
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.landxml.org/schema/LandXML-1.2"));
    xml.writeStartElement(QStringLiteral("LandXML"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"),
                       QStringLiteral("http://www.landxml.org/schema/LandXML-1.2 "
                                      "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeAttribute(QStringLiteral("date"), now.toString(QStringLiteral("yyyy-MM-dd")));
    xml.writeAttribute(QStringLiteral("time"), now.toString(QStringLiteral("HH:mm:ss")));

    xml.writeStartElement(QStringLiteral("Units"));
    xml.writeEmptyElement(QStringLiteral("Metric"));
    xml.writeAttribute(QStringLiteral("areaUnit"), QStringLiteral("squareMeter"));
    xml.writeAttribute(QStringLiteral("linearUnit"), QStringLiteral("meter"));
    xml.writeAttribute(QStringLiteral("volumeUnit"), QStringLiteral("cubicMeter"));
    xml.writeAttribute(QStringLiteral("temperatureUnit"), QStringLiteral("celsius"));
    xml.writeAttribute(QStringLiteral("pressureUnit"), QStringLiteral("milliBars"));
    xml.writeAttribute(QStringLiteral("angularUnit"), QStringLiteral("decimal degrees"));
    xml.writeAttribute(QStringLiteral("directionUnit"), QStringLiteral("decimal degrees"));
    xml.writeEndElement();  // Units
}

// Lengths and exports: six decimals, no binary noise.
constexpr int kLandXmlDecimals = 6;

namespace {

QString coordinateText(double value, LandXmlCoordinates coordinates)
{
    return coordinates == LandXmlCoordinates::AsTyped ? landXmlDecimal(value)
                                                      : QString::fromStdString(decimalText(value, kLandXmlDecimals));
}

}  // namespace

void writeProfAlignPoints(QXmlStreamWriter& xml, const std::vector<AlignmentPoint>& points,
                          LandXmlCoordinates coordinates)
{
    auto text = [coordinates](double value) { return coordinateText(value, coordinates); };
    for (std::size_t k = 0; k < points.size(); ++k) {
        const AlignmentPoint& p = points[k];
        std::optional<std::string> length;
        if (k > 0 && k + 1 < points.size())
            length = curveLengthText(points[k - 1], p, points[k + 1], kLandXmlDecimals);
        if (length && *length != "0") {
            xml.writeStartElement(QStringLiteral("ParaCurve"));
            xml.writeAttribute(QStringLiteral("length"), QString::fromStdString(*length));
        } else {
            xml.writeStartElement(QStringLiteral("PVI"));
        }
        if (!p.remark.empty())
            xml.writeAttribute(QStringLiteral("desc"), QString::fromStdString(p.remark));
        xml.writeCharacters(text(p.chainage) + QLatin1Char(' ') + text(p.elevation));
        xml.writeEndElement();
    }
}

QString landXmlLength(const std::vector<AlignmentPoint>& points)
{
    if (points.empty())
        return QStringLiteral("0");
    return QString::fromStdString(differenceText(points.back().chainage, points.front().chainage, kLandXmlDecimals));
}

QString landXmlDecimal(double value) { return QString::fromStdString(plainDecimal(value)); }

void writeAlignmentProfile(QXmlStreamWriter& xml, const QString& name, const std::vector<AlignmentPoint>& points,
                           LandXmlCoordinates coordinates, const LandXmlProfileExtras& extras)
{
    const QString title = name.isEmpty() ? QStringLiteral("纵断面") : name;
    auto add = [](const std::function<void()>& part) {
        if (part)
            part();
    };
    xml.writeStartElement(QStringLiteral("Alignments"));
    xml.writeStartElement(QStringLiteral("Alignment"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeAttribute(QStringLiteral("length"),
                       extras.alignmentLength.isEmpty() ? landXmlLength(points) : extras.alignmentLength);
    xml.writeAttribute(QStringLiteral("staStart"),
                       extras.alignmentStart.isEmpty()
                           ? coordinateText(points.empty() ? 0 : points.front().chainage, coordinates)
                           : extras.alignmentStart);
    add(extras.beforeProfile);
    xml.writeStartElement(QStringLiteral("Profile"));
    xml.writeAttribute(QStringLiteral("name"), title);
    add(extras.beforeProfAlign);
    xml.writeStartElement(QStringLiteral("ProfAlign"));
    xml.writeAttribute(QStringLiteral("name"), title);
    writeProfAlignPoints(xml, points, coordinates);
    add(extras.inProfAlign);
    xml.writeEndElement();  // ProfAlign
    add(extras.afterProfAlign);
    xml.writeEndElement();  // Profile
    xml.writeEndElement();  // Alignment
    xml.writeEndElement();  // Alignments
    xml.writeEndElement();  // LandXML
    xml.writeEndDocument();
}

QByteArray writeLandXml(const VerticalAlignment& alignment, const QString& name)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    beginLandXml(xml);
    writeAlignmentProfile(xml, name, alignment.points(), LandXmlCoordinates::SixDecimals);
    return bytes;
}

}  // namespace talvenor
