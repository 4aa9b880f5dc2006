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
// 桩号, 高程 and 半径: what a designer types, and sees whole on first use.
constexpr int kTypedPointColumns = 3;

const QString kScreenKey = QStringLiteral("screen");

const QScreen& screenOf(const QWidget& window)
{
    return window.screen() ? *window.screen() : *QGuiApplication::primaryScreen();
}

// The screen's size in the window's units and its scale: the layout kept is
// in those units, and means something else on another screen.
QString screenText(const QWidget& window)
{
    const QScreen& screen = screenOf(window);
    return QStringLiteral("%1x%2@%3")
        .arg(screen.geometry().width())
        .arg(screen.geometry().height())
        .arg(screen.devicePixelRatio());
}

}  // namespace

void restoreWindowLayout(QSettings& s, QMainWindow& window, QSplitter& pointsDrawing, QSplitter& drawingTables,
                         const WantedLayout& wanted)
{
    const bool sameScreen = s.value(kScreenKey).toString() == screenText(window);
    auto kept = [&](const QString& key) { return sameScreen ? s.value(key).toByteArray() : QByteArray(); };
    if (!window.restoreGeometry(kept(QStringLiteral("geometry")))) {
        const QRect area = screenOf(window).availableGeometry();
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
    window.restoreState(kept(QStringLiteral("state")));
    if (!pointsDrawing.restoreState(kept(QStringLiteral("pointsDrawingSplitter")))) {
        const int points = std::max(std::min(wanted.pointsWidth, window.width() / 3), wanted.typedPointsWidth);
        pointsDrawing.setSizes({points, window.width() - points});
    }
    if (!drawingTables.restoreState(kept(QStringLiteral("drawingTablesSplitter")))) {
        const int height = window.height() - wanted.frameHeight;
        const int tables = std::min(wanted.tablesHeight, height * 2 / 5);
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
    wanted.typedPointsWidth = points.wantedWidth(kTypedPointColumns);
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
    s.setValue(kScreenKey, screenText(window));
    s.setValue(QStringLiteral("geometry"), window.saveGeometry());
    s.setValue(QStringLiteral("state"), window.saveState());
    s.setValue(QStringLiteral("pointsDrawingSplitter"), pointsDrawing.saveState());
    s.setValue(QStringLiteral("drawingTablesSplitter"), drawingTables.saveState());
}

}  // namespace talvenor
