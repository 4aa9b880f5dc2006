#include "ui/profile/project_settings_binding.h"

#include <QComboBox>
#include <QLocale>

#include "ui/profile/earthwork_tab.h"
#include "ui/profile/profile_document.h"
#include "ui/profile/profile_tables.h"

namespace talvenor {

ProjectSettingsBinding::ProjectSettingsBinding(ProfileDocument& document, ProfileTables& tables,
                                               QComboBox& exaggeration, QObject* parent)
    : QObject(parent), document_(document), tables_(tables), exaggeration_(exaggeration)
{
    connect(&tables_, &ProfileTables::designSpeedChanged, this, &ProjectSettingsBinding::take);
    connect(&tables_, &ProfileTables::stationIntervalChanged, this, &ProjectSettingsBinding::take);
    connect(&tables_.earthworkTab(), &EarthworkTab::shapeEdited, this, &ProjectSettingsBinding::take);
    connect(&exaggeration_, &QComboBox::currentIndexChanged, this, &ProjectSettingsBinding::take);
    connect(&document_, &ProfileDocument::settingsLoaded, this, [this] { show(document_.settings()); });
}

JobSettings ProjectSettingsBinding::fromControls() const
{
    JobSettings settings = document_.settings();
    if (tables_.designSpeed() > 0)
        settings.designSpeed = tables_.designSpeed();
    settings.stationInterval = tables_.stationInterval();
    settings.earthwork = tables_.earthworkTab().shape();
    if (exaggeration_.currentIndex() >= 0)
        settings.sheet.exaggeration = exaggeration_.currentData().toInt();
    return settings;
}

void ProjectSettingsBinding::take()
{
    if (!showing_)
        document_.setSettings(fromControls());
}

void ProjectSettingsBinding::show(const JobSettings& settings)
{
    showing_ = true;
    tables_.setDesignSpeed(settings.designSpeed);
    tables_.setStationInterval(QString::number(settings.stationInterval, 'g', QLocale::FloatingPointShortest));
    tables_.earthworkTab().setShape(settings.earthwork);
    if (const int at = exaggeration_.findData(settings.sheet.exaggeration); at >= 0)
        exaggeration_.setCurrentIndex(at);
    showing_ = false;
}

}  // namespace talvenor
