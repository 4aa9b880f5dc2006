#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// The program's settings kept in a scratch folder of the test's own for as
// long as this lives: nothing a test does touches the user's settings.
class PrivateSettings {
public:
    PrivateSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
    QString path() const { return dir_.path(); }
    // Forgets what earlier cases kept (choices a new job starts with).
    void clear() { QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")).clear(); }

private:
    QTemporaryDir dir_;
};
