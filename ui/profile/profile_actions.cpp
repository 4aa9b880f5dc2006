#include "ui/profile/profile_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>

namespace talvenor {
namespace {

QAction* makeAction(QMainWindow& window, const QString& text, QKeySequence::StandardKey key = QKeySequence::UnknownKey,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* action = new QAction(text, &window);
    if (key != QKeySequence::UnknownKey)
        action->setShortcuts(key);
    if (icon != QStyle::SP_CustomBase)
        action->setIcon(window.style()->standardIcon(icon));
    return action;
}

// The platform's keys for `key` and, where it lacks them, the ones users of
// other programs reach for (Ctrl+Y to redo, Ctrl+Shift+S to save as).
QList<QKeySequence> keysWith(QKeySequence::StandardKey key, const QList<QKeySequence>& usual)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence& sequence : usual)
        if (!keys.contains(sequence))
            keys << sequence;
    return keys;
}

// The undo stack would name the step in the menu; the menu keeps its plain name.
void keepPlainText(QAction* action, const QString& text)
{
    QObject::connect(action, &QAction::changed, action, [action, text] {
        if (action->text() != text)
            action->setText(text);
    });
}

}  // namespace

ProfileActions createProfileActions(QMainWindow& window, QUndoStack& undoStack)
{
    ProfileActions a;
    a.newProfile = makeAction(window, QStringLiteral("新建"), QKeySequence::New, QStyle::SP_FileIcon);
    a.open = makeAction(window, QStringLiteral("打开…"), QKeySequence::Open, QStyle::SP_DialogOpenButton);
    a.save = makeAction(window, QStringLiteral("保存"), QKeySequence::Save, QStyle::SP_DialogSaveButton);
    a.saveAs = makeAction(window, QStringLiteral("另存为…"));
    a.saveAs->setShortcuts(keysWith(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}));
    a.importGround = makeAction(window, QStringLiteral("导入地面线…"));
    a.exportStations = makeAction(window, QStringLiteral("导出逐桩高程表…"));
    a.exportCurves = makeAction(window, QStringLiteral("导出竖曲线表…"));
    a.exportEarthwork = makeAction(window, QStringLiteral("导出土方估算表…"));
    a.exportLandXml = makeAction(window, QStringLiteral("导出 LandXML…"));
    a.exportPoints = makeAction(window, QStringLiteral("导出变坡点…"));
    a.importFeatures = makeAction(window, QStringLiteral("导入控制点与构造物…"));
    a.exportFeatures = makeAction(window, QStringLiteral("导出控制点与构造物…"));
    a.importChainBreaks = makeAction(window, QStringLiteral("导入断链…"));
    a.exportChainBreaks = makeAction(window, QStringLiteral("导出断链…"));
    a.print = makeAction(window, QStringLiteral("打印…"), QKeySequence::Print);
    a.print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    a.exportPdf = makeAction(window, QStringLiteral("导出 PDF…"));
    a.exportDxf = makeAction(window, QStringLiteral("导出 DXF…"));
    a.sheetSettings = makeAction(window, QStringLiteral("图纸设置…"));
    a.close = makeAction(window, QStringLiteral("关闭"), QKeySequence::Close);

    a.undo = undoStack.createUndoAction(&window, QStringLiteral("撤销"));
    a.undo->setShortcuts(QKeySequence::Undo);
    a.undo->setIcon(window.style()->standardIcon(QStyle::SP_ArrowBack));
    keepPlainText(a.undo, QStringLiteral("撤销"));
    a.redo = undoStack.createRedoAction(&window, QStringLiteral("重做"));
    a.redo->setShortcuts(keysWith(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    a.redo->setIcon(window.style()->standardIcon(QStyle::SP_ArrowForward));
    keepPlainText(a.redo, QStringLiteral("重做"));
    a.cut = makeAction(window, QStringLiteral("剪切"), QKeySequence::Cut);
    a.copy = makeAction(window, QStringLiteral("复制"), QKeySequence::Copy);
    a.paste = makeAction(window, QStringLiteral("粘贴"), QKeySequence::Paste);
    a.clearCells = makeAction(window, QStringLiteral("清除"), QKeySequence::Delete);
    a.clearCells->setShortcutContext(Qt::WidgetShortcut);
    a.insertRow = makeAction(window, QStringLiteral("插入行"));
    a.insertRow->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    a.deleteRows = makeAction(window, QStringLiteral("删除行"));
    a.deleteRows->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    a.curveThrough = makeAction(window, QStringLiteral("竖曲线通过…"));
    a.curveThrough->setToolTip(QStringLiteral("使选中变坡点的竖曲线通过给定的桩号与高程"));
    a.gradeLine = makeAction(window, QStringLiteral("自动拉坡…"));
    a.gradeLine->setToolTip(QStringLiteral("按单价求土方造价最省、满足设计检查与全部控制的纵断面方案"));
    a.nextPane = makeAction(window, QStringLiteral("下一窗格"));
    a.nextPane->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    window.addAction(a.nextPane);
    return a;
}

QToolBar* addProfileMenus(QMainWindow& window, const ProfileActions& a)
{
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({a.newProfile, a.open, a.save, a.saveAs});
    file->addSeparator();
    file->addActions({a.importGround, a.exportStations, a.exportCurves, a.exportEarthwork, a.exportLandXml,
                      a.exportPoints});
    file->addSeparator();
    file->addActions({a.importFeatures, a.exportFeatures});
    file->addActions({a.importChainBreaks, a.exportChainBreaks});
    file->addSeparator();
    file->addActions({a.sheetSettings, a.print, a.exportPdf, a.exportDxf});
    file->addSeparator();
    file->addAction(a.close);
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({a.undo, a.redo});
    edit->addSeparator();
    edit->addActions({a.cut, a.copy, a.paste});
    edit->addSeparator();
    edit->addActions({a.insertRow, a.deleteRows});
    edit->addSeparator();
    edit->addAction(a.curveThrough);
    edit->addAction(a.gradeLine);

    QToolBar* tools = window.addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addActions({a.newProfile, a.open, a.save});
    tools->addSeparator();
    tools->addActions({a.undo, a.redo});
    tools->addSeparator();
    tools->addActions({a.insertRow, a.deleteRows});
    tools->addSeparator();
    tools->addAction(a.gradeLine);
    tools->addSeparator();
    tools->addActions({a.print, a.exportPdf, a.exportDxf});
    tools->addSeparator();
    return tools;
}

}  // namespace talvenor
