#include "files/cross_section_csv.h"

#include <cmath>

#include "calc/station_text.h"
#include "files/csv_lines.h"

namespace talvenor {

QByteArray writeCrossSectionCsv(const std::vector<CrossSectionGround>& sections,
                                const std::function<std::string(double)>& stationText)
{
    QByteArray bytes;
    bytes += "\xEF\xBB\xBF";
    bytes += "桩号,侧别,中桩地面高程,平距,高程\r\n";
    for (const CrossSectionGround& section : sections) {
        const std::string station = stationText ? stationText(section.station) : formatStation(section.station);
        const std::optional<double> centre = section.centreElevation();
        for (const auto* side : {&section.left, &section.right}) {
            appendCsvField(bytes, station);
            bytes += side == &section.left ? ",左," : ",右,";
            if (centre)
                bytes += formatFixed3(*centre);
            for (std::size_t k = 1; k < side->size(); ++k) {
                bytes += ',';
                bytes += formatFixed3(std::abs((*side)[k].offset));
                bytes += ',';
                bytes += formatFixed3((*side)[k].elevation);
            }
            bytes += "\r\n";
        }
    }
    return bytes;
}

}  // namespace talvenor
