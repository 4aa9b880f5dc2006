#include "files/landxml_writing.h"

#include <QDateTime>

#include <cmath>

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

void writeProfAlignPoints(QXmlStreamWriter& xml, const std::vector<AlignmentPoint>& points)
{
    auto grade = [&](std::size_t k) {
        return (points[k + 1].elevation - points[k].elevation) / (points[k + 1].chainage - points[k].chainage);
    };
    for (std::size_t k = 0; k < points.size(); ++k) {
        const AlignmentPoint& p = points[k];
        double length = 0;
        if (k > 0 && k + 1 < points.size() && p.radius > 0) {
            const double gradeIn = grade(k - 1);
            const double gradeOut = grade(k);
            if (gradeIn != gradeOut)
                length = 2 * ((std::fabs(gradeOut - gradeIn) * p.radius) / 2);
        }
        if (length > 0 && std::isfinite(length)) {
            xml.writeStartElement(QStringLiteral("ParaCurve"));
            xml.writeAttribute(QStringLiteral("length"), landXmlDecimal(length));
        } else {
            xml.writeStartElement(QStringLiteral("PVI"));
        }
        xml.writeCharacters(landXmlDecimal(p.chainage) + QLatin1Char(' ') + landXmlDecimal(p.elevation));
        xml.writeEndElement();
    }
}

QString landXmlDecimal(double value) { return QString::fromStdString(plainDecimal(value)); }

QByteArray writeLandXml(const VerticalAlignment& alignment, const QString& name)
{
    const QString title = name.isEmpty() ? QStringLiteral("纵断面") : name;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    beginLandXml(xml);
    xml.writeStartElement(QStringLiteral("Alignments"));
    xml.writeStartElement(QStringLiteral("Alignment"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeAttribute(QStringLiteral("length"), landXmlDecimal(alignment.endChainage() - alignment.startChainage()));
    xml.writeAttribute(QStringLiteral("staStart"), landXmlDecimal(alignment.startChainage()));
    xml.writeStartElement(QStringLiteral("Profile"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("ProfAlign"));
    xml.writeAttribute(QStringLiteral("name"), title);
    writeProfAlignPoints(xml, alignment.points());
    xml.writeEndElement();  // ProfAlign
    xml.writeEndElement();  // Profile
    xml.writeEndElement();  // Alignment
    xml.writeEndElement();  // Alignments
    xml.writeEndElement();  // LandXML
    xml.writeEndDocument();
    return bytes;
}

}  // namespace talvenor
