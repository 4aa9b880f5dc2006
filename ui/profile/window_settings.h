#pragma once

#include <QSettings>
#include <QString>

namespace talvenor {

// Where the profile window keeps its layout and the user's choices between
// sessions (not a job's settings, which its project file keeps): this group
// of the program's settings.
inline QSettings programSettings() { return QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")); }
inline const QString kProfileWindowGroup = QStringLiteral("ProfileWindow");

}  // namespace talvenor
