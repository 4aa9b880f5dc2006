#pragma once

#include <QSettings>
#include <QString>

class QMainWindow;
class QSplitter;
class QTableView;
class QTabWidget;

namespace talvenor {

class PointsTableView;

// Where the profile window keeps its layout and the user's choices between
// sessions (not a job's settings, which its project file keeps): this group
// of the program's settings.
inline QSettings programSettings() { return QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")); }
inline const QString kProfileWindowGroup = QStringLiteral("ProfileWindow");

// What the window needs on first use: the points pane's width that shows a
// point's every column, and the least that shows the typed ones (桩号, 高程,
// 半径) whole; the tables pane's height that shows enough rows of the station
// table; the window's own height around the panes.
struct WantedLayout {
    int pointsWidth = 0;
    int typedPointsWidth = 0;
    int tablesHeight = 0;
    int frameHeight = 0;  // menu, tool and status bars
};

// What `window` wants: the points pane as `points` asks, the tables pane for
// 15 rows of `stations` (one of the `tables`).
WantedLayout wantedLayout(const QMainWindow& window, const PointsTableView& points, const QTabWidget& tables,
                          const QTableView& stations);

// The window's place, size, bars and splitters as they were left on a screen
// of the same size and scale; on first use, or once the screen's size or
// scale has changed (the sizes kept were in other units), most of the
// screen, centred, and more where `wanted` needs it (never more than the
// screen has), with the drawing the largest part: the points pane no wider
// than a third of the window unless its typed columns need more, the tables
// no taller than two fifths of the panes' height.
void restoreWindowLayout(QSettings& settings, QMainWindow& window, QSplitter& pointsDrawing, QSplitter& drawingTables,
                         const WantedLayout& wanted);
void saveWindowLayout(QSettings& settings, const QMainWindow& window, const QSplitter& pointsDrawing,
                      const QSplitter& drawingTables);

}  // namespace talvenor
