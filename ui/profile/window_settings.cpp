#include "ui/profile/window_settings.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

#include "ui/profile/points_table_view.h"

namespace talvenor {

namespace {

// Below this the drawing is too small to work on, px.
constexpr int kDrawingWidth = 400;
constexpr int kDrawingHeight = 160;

}  // namespace

void restoreWindowLayout(QSettings& s, QMainWindow& window, QSplitter& pointsDrawing, QSplitter& drawingTables,
                         const WantedLayout& wanted)
{
    if (!window.restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray())) {
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        QSize size = area.size() * 0.9;
        size = size.expandedTo(QSize(wanted.pointsWidth + kDrawingWidth,
                                     wanted.frameHeight + wanted.tablesHeight + kDrawingHeight));
        // The frame's own edges count against the screen too; before the
        // window is shown they are not known, and a title bar is allowed for.
        QSize frame = window.frameGeometry().size() - window.geometry().size();
        if (!window.isVisible()) {
            const int edge = 2 * window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
            frame = frame.expandedTo(QSize(edge, edge + window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window)));
        }
        size = size.boundedTo(area.size() - frame);
        window.setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    window.restoreState(s.value(QStringLiteral("state")).toByteArray());
    if (!pointsDrawing.restoreState(s.value(QStringLiteral("pointsDrawingSplitter")).toByteArray())) {
        const int points = std::max(window.width() * 2 / 5, std::min(wanted.pointsWidth, window.width() - kDrawingWidth));
        pointsDrawing.setSizes({points, window.width() - points});
    }
    if (!drawingTables.restoreState(s.value(QStringLiteral("drawingTablesSplitter")).toByteArray())) {
        const int height = window.height() - wanted.frameHeight;
        const int tables = std::max(height / 2, std::min(wanted.tablesHeight, height - kDrawingHeight));
        drawingTables.setSizes({height - tables, tables});
    }
}

WantedLayout wantedLayout(const QMainWindow& window, const PointsTableView& points, const QTabWidget& tables,
                          const QTableView& stations)
{
    constexpr int kStationRows = 15;
    const int rows = kStationRows * stations.verticalHeader()->defaultSectionSize()
                     + stations.horizontalHeader()->sizeHint().height()
                     + stations.horizontalScrollBar()->sizeHint().height() + 2 * stations.frameWidth();
    WantedLayout wanted;
    wanted.pointsWidth = points.wantedWidth();
    wanted.tablesHeight = tables.sizeHint().height() - stations.sizeHint().height() + rows;
    int bars = (window.menuBar() ? window.menuBar()->sizeHint().height() : 0)
               + (window.statusBar() ? window.statusBar()->sizeHint().height() : 0);
    for (const QToolBar* bar : window.findChildren<QToolBar*>())
        bars += bar->sizeHint().height();
    wanted.frameHeight = bars + 2 * window.style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, &window);
    return wanted;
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
