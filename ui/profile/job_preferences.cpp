#include "ui/profile/job_preferences.h"

#include "calc/design_check.h"
#include "ui/profile/sheet_settings_dialog.h"
#include "ui/profile/window_settings.h"

namespace talvenor {

JobPreferences restoreJobPreferences()
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    JobPreferences p;
    const int speed = s.value(QStringLiteral("designSpeed"), p.settings.designSpeed).toInt();
    if (limitsForSpeed(speed))
        p.settings.designSpeed = speed;
    const double interval = s.value(QStringLiteral("interval"), p.settings.stationInterval).toDouble();
    if (interval > 0)
        p.settings.stationInterval = interval;
    const SnapSettings snap;
    p.settings.snap.enabled = s.value(QStringLiteral("snap"), snap.enabled).toBool();
    for (auto [key, steps, target] :
         {std::tuple{QStringLiteral("snapChainageStep"), kChainageSnapSteps, &p.settings.snap.chainageStep},
          std::tuple{QStringLiteral("snapGradeStep"), kGradeSnapSteps, &p.settings.snap.gradeStep}}) {
        const double step = s.value(key, *target).toDouble();
        if (std::find(steps.begin(), steps.end(), step) != steps.end())
            *target = step;
    }
    restoreSheetPreferences(s, &p.settings.sheet, &p.tablesAfterSheets);
    return p;
}

void keepJobPreferences(const JobPreferences& p)
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    s.setValue(QStringLiteral("designSpeed"), p.settings.designSpeed);
    s.setValue(QStringLiteral("interval"), p.settings.stationInterval);
    s.setValue(QStringLiteral("snap"), p.settings.snap.enabled);
    s.setValue(QStringLiteral("snapChainageStep"), p.settings.snap.chainageStep);
    s.setValue(QStringLiteral("snapGradeStep"), p.settings.snap.gradeStep);
    saveSheetPreferences(s, p.settings.sheet, p.tablesAfterSheets);
}

}  // namespace talvenor
