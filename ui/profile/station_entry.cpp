#include "ui/profile/station_entry.h"

#include <QLocale>

namespace talvenor {

QString stationEditText(const Stationing& stationing, double continuous)
{
    const StationLabel label = stationing.label(continuous);
    const std::string text = labelText(label);
    const Stationing::Reading reading = stationing.read(text);
    if (reading.continuous && *reading.continuous == continuous)
        return QString::fromStdString(text);
    QString exact = QString::number(stationing.labelledOf(continuous), 'g', QLocale::FloatingPointShortest);
    if (label.occurrence > 0)
        exact += QStringLiteral("(%1)").arg(label.occurrence);
    return exact;
}

}  // namespace talvenor
