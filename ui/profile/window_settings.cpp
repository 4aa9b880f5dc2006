#include "ui/profile/window_settings.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

namespace talvenor {

void restoreWindowLayout(QSettings& s, QMainWindow& window, QSplitter& pointsDrawing, QSplitter& drawingTables)
{
    if (!window.restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray())) {
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        const QSize size = area.size() * 0.9;
        window.setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    window.restoreState(s.value(QStringLiteral("state")).toByteArray());
    if (!pointsDrawing.restoreState(s.value(QStringLiteral("pointsDrawingSplitter")).toByteArray()))
        pointsDrawing.setSizes({window.width() * 2 / 5, window.width() * 3 / 5});
    if (!drawingTables.restoreState(s.value(QStringLiteral("drawingTablesSplitter")).toByteArray()))
        drawingTables.setSizes({window.height() / 2, window.height() / 2});
}

void saveWindowLayout(QSettings& s, const QMainWindow& window, const QSplitter& pointsDrawing,
                      const QSplitter& drawingTables)
{
    s.setValue(QStringLiteral("geometry"), window.saveGeometry());
    s.setValue(QStringLiteral("state"), window.saveState());
    s.setValue(QStringLiteral("pointsDrawingSplitter"), pointsDrawing.saveState());
    s.setValue(QStringLiteral("drawingTablesSplitter"), drawingTables.saveState());
}

}  // namespace talvenor
