#pragma once

class QAction;
class QMainWindow;
class QToolBar;
class QUndoStack;

namespace talvenor {

// The profile window's commands as actions, with their texts, keys and
// icons; the window connects them.
struct ProfileActions {
    QAction* newProfile = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* importGround = nullptr;
    QAction* exportStations = nullptr;
    QAction* exportCurves = nullptr;
    QAction* exportEarthwork = nullptr;
    QAction* exportLandXml = nullptr;
    QAction* exportPoints = nullptr;
    QAction* importFeatures = nullptr;
    QAction* exportFeatures = nullptr;
    QAction* importChainBreaks = nullptr;
    QAction* exportChainBreaks = nullptr;
    QAction* sheetSettings = nullptr;  // 图纸设置…: how the profile sheets are drawn
    QAction* print = nullptr;
    QAction* exportPdf = nullptr;
    QAction* exportDxf = nullptr;
    QAction* close = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* clearCells = nullptr;  // Delete, only where the points table has the focus
    QAction* insertRow = nullptr;
    QAction* deleteRows = nullptr;
    QAction* curveThrough = nullptr;  // 竖曲线通过… for the selected point
    QAction* gradeLine = nullptr;     // 自动拉坡…: the optimiser's proposal
    QAction* nextPane = nullptr;    // F6 and Shift+F6, for the keyboard
};

// Makes the actions, owned by `window`; undo and redo follow `undoStack`
// under their plain names.
ProfileActions createProfileActions(QMainWindow& window, QUndoStack& undoStack);

// The 文件 and 编辑 menus and the tool bar; returns the tool bar, for the
// window's own controls at its end.
QToolBar* addProfileMenus(QMainWindow& window, const ProfileActions& actions);

}  // namespace talvenor
