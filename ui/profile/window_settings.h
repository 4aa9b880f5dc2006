#pragma once

#include <QSettings>
#include <QString>

class QMainWindow;
class QSplitter;

namespace talvenor {

// Where the profile window keeps its layout and the user's choices between
// sessions (not a job's settings, which its project file keeps): this group
// of the program's settings.
inline QSettings programSettings() { return QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")); }
inline const QString kProfileWindowGroup = QStringLiteral("ProfileWindow");

// The window's place, size, bars and splitters as they were left; on first
// use most of the screen, centred, the points beside the drawing 2:3 and the
// drawing over the tables half and half.
void restoreWindowLayout(QSettings& settings, QMainWindow& window, QSplitter& pointsDrawing, QSplitter& drawingTables);
void saveWindowLayout(QSettings& settings, const QMainWindow& window, const QSplitter& pointsDrawing,
                      const QSplitter& drawingTables);

}  // namespace talvenor
