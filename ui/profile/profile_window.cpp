#include "ui/profile/profile_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>
#include <set>

#include "calc/design_check.h"
#include "calc/report_tables.h"
#include "calc/station_text.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/findings_model.h"
#include "ui/profile/points_model.h"
#include "ui/profile/points_table_view.h"
#include "ui/profile/profile_document.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/qt_profile_dialogs.h"
#include "ui/profile/selection_text.h"
#include "ui/profile/station_rows_update.h"
#include "ui/profile/station_table_model.h"

namespace talvenor {
namespace {

const QString kTitle = QStringLiteral("纵断面与逐桩高程表");
const QString kSettingsGroup = QStringLiteral("ProfileWindow");
// A station table longer than this is refused: its interval is surely a slip.
constexpr double kMaxStationRows = 2'000'000;
constexpr int kDefaultSpeed = 80;
constexpr int kExaggerations[] = {1, 2, 5, 10, 20, 50};

const QString kBadInputStyle = QStringLiteral("background-color: rgb(255, 210, 210);");

QSettings settings() { return QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")); }

template <typename View = QTableView>
View* makeTableView(QWidget* parent, const QString& accessibleName)
{
    auto* view = new View(parent);
    view->setAccessibleName(accessibleName);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // One height for every row, so a long table scrolls without measuring rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultSectionSize(96);
    return view;
}

// The selected cells of a view as tab-separated rows of what it shows.
QString viewSelectionText(const QTableView& view)
{
    const QAbstractItemModel& model = *view.model();
    return tabSeparatedText(view.selectionModel()->selectedIndexes(), model.rowCount(),
                            [&model](int row, int column) { return model.index(row, column).data().toString(); });
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

ProfileWindow::ProfileWindow(ProfileFileDialog* dialog, SaveChangesPrompt* prompt, MessageBox* messages,
                             QWidget* parent)
    : QMainWindow(parent)
{
    if (!dialog || !prompt || !messages) {
        ownDialogs_ = std::make_unique<QtProfileDialogs>(this);
        if (!dialog)
            dialog = ownDialogs_.get();
        if (!prompt)
            prompt = ownDialogs_.get();
        if (!messages)
            messages = ownDialogs_.get();
    }
    document_ = std::make_unique<ProfileDocument>(*dialog, *prompt, *messages);
    setObjectName(QStringLiteral("ProfileWindow"));

    pointsView_ = makeTableView<PointsTableView>(this, QStringLiteral("变坡点表"));
    pointsView_->setObjectName(QStringLiteral("pointsView"));
    pointsView_->setModel(&document_->points());
    pointsView_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    pointsView_->horizontalHeader()->setResizeContentsPrecision(200);
    pointsView_->setToolTip(QStringLiteral("桩号可输米数或 K 表示（如 K1+200）；半径单位为米，0 表示不设竖曲线。F6 切换窗格"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("pointsStatus"));
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("纵断面状态"));
    auto* pointsPane = new QWidget(this);
    auto* pointsLayout = new QVBoxLayout(pointsPane);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    pointsLayout->addWidget(pointsView_);
    pointsLayout->addWidget(status_);

    profileView_ = new ProfileView(this);
    profileView_->setObjectName(QStringLiteral("profileView"));
    profileView_->setAccessibleName(QStringLiteral("纵断面图"));
    profileView_->setFocusPolicy(Qt::StrongFocus);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(createStationTab(), QStringLiteral("逐桩高程表"));
    tabs_->addTab(createCurveTab(), QStringLiteral("竖曲线表"));
    tabs_->addTab(createCheckTab(), QStringLiteral("设计检查"));

    rightSplitter_ = new QSplitter(Qt::Vertical, this);
    rightSplitter_->setObjectName(QStringLiteral("drawingTablesSplitter"));
    rightSplitter_->addWidget(profileView_);
    rightSplitter_->addWidget(tabs_);
    rightSplitter_->setStretchFactor(0, 3);
    rightSplitter_->setStretchFactor(1, 2);
    mainSplitter_ = new QSplitter(Qt::Horizontal, this);
    mainSplitter_->setObjectName(QStringLiteral("pointsDrawingSplitter"));
    mainSplitter_->addWidget(pointsPane);
    mainSplitter_->addWidget(rightSplitter_);
    mainSplitter_->setStretchFactor(0, 2);
    mainSplitter_->setStretchFactor(1, 3);
    setCentralWidget(mainSplitter_);

    createActions();
    createMenusAndToolBar();
    statusBar();

    connect(&document_->points(), &PointsModel::pointsChanged, this, &ProfileWindow::pointsChanged);
    connect(document_.get(), &ProfileDocument::fileChanged, this, &ProfileWindow::updateTitle);
    connect(document_.get(), &ProfileDocument::groundChanged, this, [this] {
        profileView_->setGround(document_->ground());
        refreshStationTable();
    });
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
    connect(pointsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool point = current.isValid() && !pointsModel().isNewPointRow(current.row());
                profileView_->setSelectedPoint(point ? current.row() : -1);
            });
    connect(profileView_, &ProfileView::pointClicked, this, &ProfileWindow::selectPoint);

    restoreSettings();
    pointsChanged();
    updateTitle();
    // Typing starts in the points table, in the row for a new point when the
    // profile is empty.
    connect(document_.get(), &ProfileDocument::fileChanged, this, [this] {
        pointsView_->setCurrentIndex(pointsModel().index(0, 0));
        fitPointColumns();
    });
    pointsView_->setCurrentIndex(pointsModel().index(0, 0));
    fitPointColumns();
    pointsView_->setFocus(Qt::OtherFocusReason);
}

ProfileWindow::~ProfileWindow() = default;

PointsModel& ProfileWindow::pointsModel() { return document_->points(); }

void ProfileWindow::createActions()
{
    auto make = [this](const QString& text, auto slot, QKeySequence::StandardKey key = QKeySequence::UnknownKey,
                       QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* action = new QAction(text, this);
        if (key != QKeySequence::UnknownKey)
            action->setShortcuts(key);
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    newAction_ = make(QStringLiteral("新建"), [this] { newProfile(); }, QKeySequence::New, QStyle::SP_FileIcon);
    openAction_ = make(QStringLiteral("打开…"), [this] { document_->open(); }, QKeySequence::Open,
                       QStyle::SP_DialogOpenButton);
    saveAction_ = make(QStringLiteral("保存"), [this] { document_->save(); }, QKeySequence::Save,
                       QStyle::SP_DialogSaveButton);
    saveAsAction_ = make(QStringLiteral("另存为…"), [this] { document_->saveAs(); }, QKeySequence::SaveAs);
    importGroundAction_ = make(QStringLiteral("导入地面线…"), [this] { document_->importGround(); });
    exportStationsAction_ = make(QStringLiteral("导出逐桩高程表…"), [this] {
        document_->exportTable(stationModel_->table(), QStringLiteral("导出逐桩高程表"), QStringLiteral("逐桩高程表"));
    });
    exportCurvesAction_ = make(QStringLiteral("导出竖曲线表…"), [this] {
        document_->exportTable(curveModel_->table(), QStringLiteral("导出竖曲线表"), QStringLiteral("竖曲线表"));
    });
    exportLandXmlAction_ = make(QStringLiteral("导出 LandXML…"), [this] { document_->exportLandXml(); });
    printAction_ = make(QStringLiteral("打印…"), [this] { print(); }, QKeySequence::Print);
    printAction_->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    exportPdfAction_ = make(QStringLiteral("导出 PDF…"), [this] { exportPdf(); });
    closeAction_ = make(QStringLiteral("关闭"), [this] { close(); }, QKeySequence::Close);

    undoAction_ = document_->undoStack().createUndoAction(this, QStringLiteral("撤销"));
    undoAction_->setShortcuts(QKeySequence::Undo);
    undoAction_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    redoAction_ = document_->undoStack().createRedoAction(this, QStringLiteral("重做"));
    redoAction_->setShortcuts(QKeySequence::Redo);
    redoAction_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // The undo stack would name the step in the menu; the menu keeps its plain names.
    connect(undoAction_, &QAction::changed, this, [this] {
        if (undoAction_->text() != QStringLiteral("撤销"))
            undoAction_->setText(QStringLiteral("撤销"));
    });
    connect(redoAction_, &QAction::changed, this, [this] {
        if (redoAction_->text() != QStringLiteral("重做"))
            redoAction_->setText(QStringLiteral("重做"));
    });
    cutAction_ = make(QStringLiteral("剪切"), [this] { cut(); }, QKeySequence::Cut);
    copyAction_ = make(QStringLiteral("复制"), [this] { copy(); }, QKeySequence::Copy);
    pasteAction_ = make(QStringLiteral("粘贴"), [this] { paste(); }, QKeySequence::Paste);
    insertRowAction_ = make(QStringLiteral("插入行"), [this] { insertRow(); });
    insertRowAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    deleteRowsAction_ = make(QStringLiteral("删除行"), [this] { deleteRows(); });
    deleteRowsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));

    // F6 moves between the panes, for a keyboard that would otherwise stay
    // in the points table's cells.
    auto* nextPane = new QAction(QStringLiteral("下一窗格"), this);
    nextPane->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    connect(nextPane, &QAction::triggered, this, [this] {
        QWidget* panes[] = {pointsView_, profileView_, tabs_->currentWidget()};
        QWidget* focused = QApplication::focusWidget();
        int at = 0;
        for (int k = 0; k < 3; ++k)
            if (focused && (focused == panes[k] || panes[k]->isAncestorOf(focused)))
                at = k;
        const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        QWidget* next = panes[(at + (back ? 2 : 1)) % 3];
        if (next == tabs_->currentWidget())
            tabs_->setFocus(Qt::TabFocusReason);
        else
            next->setFocus(Qt::TabFocusReason);
    });
    addAction(nextPane);

    // Delete empties the selected cells; the table's own menu holds the edits.
    auto* clear = new QAction(QStringLiteral("清除"), pointsView_);
    clear->setShortcuts(QKeySequence::Delete);
    clear->setShortcutContext(Qt::WidgetShortcut);
    connect(clear, &QAction::triggered, this,
            [this] { pointsModel().clearCells(pointsView_->selectionModel()->selectedIndexes()); });
    pointsView_->addActions({cutAction_, copyAction_, pasteAction_, clear, insertRowAction_, deleteRowsAction_});
    pointsView_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ProfileWindow::createMenusAndToolBar()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({newAction_, openAction_, saveAction_, saveAsAction_});
    file->addSeparator();
    file->addActions({importGroundAction_, exportStationsAction_, exportCurvesAction_, exportLandXmlAction_});
    file->addSeparator();
    file->addActions({printAction_, exportPdfAction_});
    file->addSeparator();
    file->addAction(closeAction_);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({undoAction_, redoAction_});
    edit->addSeparator();
    edit->addActions({cutAction_, copyAction_, pasteAction_});
    edit->addSeparator();
    edit->addActions({insertRowAction_, deleteRowsAction_});

    QToolBar* tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addActions({newAction_, openAction_, saveAction_});
    tools->addSeparator();
    tools->addActions({undoAction_, redoAction_});
    tools->addSeparator();
    tools->addActions({insertRowAction_, deleteRowsAction_});
    tools->addSeparator();
    tools->addActions({printAction_, exportPdfAction_});
    tools->addSeparator();

    exaggeration_ = new QComboBox(this);
    exaggeration_->setObjectName(QStringLiteral("exaggeration"));
    exaggeration_->setAccessibleName(QStringLiteral("竖向放大倍数"));
    for (int factor : kExaggerations)
        exaggeration_->addItem(QStringLiteral("%1 倍").arg(factor), factor);
    exaggeration_->setCurrentIndex(exaggeration_->findData(10));
    connect(exaggeration_, &QComboBox::currentIndexChanged, this,
            [this] { profileView_->setExaggeration(exaggeration_->currentData().toInt()); });
    tools->addWidget(buddyLabel(QStringLiteral(" 竖向放大(&X)："), exaggeration_, this));
    tools->addWidget(exaggeration_);
}

QWidget* ProfileWindow::createStationTab()
{
    auto* page = new QWidget(this);
    interval_ = new QComboBox(page);
    interval_->setObjectName(QStringLiteral("interval"));
    interval_->setAccessibleName(QStringLiteral("桩距(米)"));
    interval_->setEditable(true);
    interval_->setInsertPolicy(QComboBox::NoInsert);
    for (int step : {5, 10, 20, 25, 50, 100})
        interval_->addItem(QString::number(step));
    interval_->setCurrentText(QStringLiteral("20"));
    from_ = new QLineEdit(page);
    from_->setObjectName(QStringLiteral("rangeFrom"));
    from_->setAccessibleName(QStringLiteral("起始桩号"));
    from_->setPlaceholderText(QStringLiteral("起点"));
    to_ = new QLineEdit(page);
    to_->setObjectName(QStringLiteral("rangeTo"));
    to_->setAccessibleName(QStringLiteral("终止桩号"));
    to_->setPlaceholderText(QStringLiteral("终点"));
    stationStatus_ = new QLabel(page);
    stationStatus_->setObjectName(QStringLiteral("stationStatus"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(buddyLabel(QStringLiteral("桩距(&I)(m)："), interval_, page));
    bar->addWidget(interval_);
    bar->addSpacing(12);
    bar->addWidget(buddyLabel(QStringLiteral("范围 自(&R)："), from_, page));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(to_);
    bar->addSpacing(12);
    bar->addWidget(stationStatus_, 1);

    stationModel_ = new StationTableModel(this);
    stationView_ = makeTableView(page, QStringLiteral("逐桩高程表"));
    stationView_->setObjectName(QStringLiteral("stationView"));
    stationView_->setModel(stationModel_);
    stationView_->setTabKeyNavigation(false);
    stationView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stationView_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(stationView_);

    connect(interval_, &QComboBox::currentTextChanged, this, &ProfileWindow::setStationInterval);
    auto rangeEdited = [this] { setStationRange(from_->text(), to_->text()); };
    connect(from_, &QLineEdit::textChanged, this, rangeEdited);
    connect(to_, &QLineEdit::textChanged, this, rangeEdited);
    return page;
}

QWidget* ProfileWindow::createCurveTab()
{
    curveModel_ = new CurveTableModel(this);
    curveView_ = makeTableView(this, QStringLiteral("竖曲线表"));
    curveView_->setObjectName(QStringLiteral("curveView"));
    curveView_->setModel(curveModel_);
    curveView_->setTabKeyNavigation(false);
    curveView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(curveView_, &QTableView::activated, this, [this](const QModelIndex& index) { selectPoint(index.row()); });
    return curveView_;
}

QWidget* ProfileWindow::createCheckTab()
{
    auto* page = new QWidget(this);
    speed_ = new QComboBox(page);
    speed_->setObjectName(QStringLiteral("designSpeed"));
    speed_->setAccessibleName(QStringLiteral("设计速度"));
    for (const DesignSpeedLimits& limits : designSpeedTable())
        speed_->addItem(QStringLiteral("%1 km/h").arg(limits.speedKmh), limits.speedKmh);
    checkSummary_ = new QLabel(page);
    checkSummary_->setObjectName(QStringLiteral("checkSummary"));
    findingsModel_ = new FindingsModel(this);
    findings_ = makeTableView(page, QStringLiteral("设计检查结果"));
    findings_->setObjectName(QStringLiteral("findings"));
    findings_->setModel(findingsModel_);
    findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findings_->setTabKeyNavigation(false);
    findings_->setColumnWidth(0, 96);
    findings_->setColumnWidth(1, 150);
    findings_->horizontalHeader()->setStretchLastSection(true);
    // Double-click, or Enter on a finding, selects its point.
    connect(findings_, &QTableView::activated, this,
            [this](const QModelIndex& index) { selectPoint(findingsModel_->pointOf(index.row())); });
    connect(speed_, &QComboBox::currentIndexChanged, this, &ProfileWindow::refreshChecks);

    auto* bar = new QHBoxLayout;
    bar->addWidget(buddyLabel(QStringLiteral("设计速度(&S)："), speed_, page));
    bar->addWidget(speed_);
    bar->addSpacing(12);
    bar->addWidget(checkSummary_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(findings_);
    return page;
}

void ProfileWindow::restoreSettings()
{
    QSettings s = settings();
    s.beginGroup(kSettingsGroup);
    if (!restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray())) {
        // First use: most of the screen, centred.
        const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        const QSize size = screen.size() * 0.9;
        setGeometry(QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    restoreState(s.value(QStringLiteral("state")).toByteArray());
    if (!mainSplitter_->restoreState(s.value(QStringLiteral("pointsDrawingSplitter")).toByteArray()))
        mainSplitter_->setSizes({width() * 2 / 5, width() * 3 / 5});
    if (!rightSplitter_->restoreState(s.value(QStringLiteral("drawingTablesSplitter")).toByteArray()))
        rightSplitter_->setSizes({height() / 2, height() / 2});
    const int speed = s.value(QStringLiteral("designSpeed"), kDefaultSpeed).toInt();
    speed_->setCurrentIndex(std::max(0, speed_->findData(speed)));
    const int exaggeration = s.value(QStringLiteral("exaggeration"), 10).toInt();
    exaggeration_->setCurrentIndex(std::max(0, exaggeration_->findData(exaggeration)));
    profileView_->setExaggeration(exaggeration_->currentData().toInt());
    interval_->setCurrentText(s.value(QStringLiteral("interval"), QStringLiteral("20")).toString());
}

void ProfileWindow::saveSettings() const
{
    QSettings s = settings();
    s.beginGroup(kSettingsGroup);
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    s.setValue(QStringLiteral("state"), saveState());
    s.setValue(QStringLiteral("pointsDrawingSplitter"), mainSplitter_->saveState());
    s.setValue(QStringLiteral("drawingTablesSplitter"), rightSplitter_->saveState());
    s.setValue(QStringLiteral("designSpeed"), speed_->currentData());
    s.setValue(QStringLiteral("exaggeration"), exaggeration_->currentData());
    s.setValue(QStringLiteral("interval"), interval_->currentText());
}

void ProfileWindow::setNewProfileSource(std::function<std::vector<AlignmentPoint>()> source)
{
    newProfileSource_ = std::move(source);
}

bool ProfileWindow::newProfile()
{
    return document_->newProfile(newProfileSource_ ? newProfileSource_() : std::vector<AlignmentPoint>{});
}

bool ProfileWindow::openFile(const QString& path)
{
    return document_->openPath(path);
}

// Columns as wide as their figures (judged on the first rows), so that the
// whole of a point fits beside the drawing.
void ProfileWindow::fitPointColumns()
{
    pointsView_->resizeColumnsToContents();
    const int minimum = pointsView_->fontMetrics().horizontalAdvance(QStringLiteral("K0+000.000")) + 12;
    for (int column = 0; column < PointsModel::kEditableColumns; ++column)
        pointsView_->setColumnWidth(column, std::max(pointsView_->columnWidth(column), column == 0 ? minimum : minimum * 3 / 4));
}

void ProfileWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(document_->displayName(), kTitle));
    setWindowModified(document_->isModified());
}

QString ProfileWindow::statusText() const { return status_->text(); }

void ProfileWindow::pointsChanged()
{
    const PointsModel& model = pointsModel();
    if (model.alignment()) {
        status_->setText(QStringLiteral("共 %1 个变坡点").arg(model.pointCount()));
        status_->setStyleSheet({});
    } else {
        const QString more = model.problemCount() > 1 ? QStringLiteral("（共 %1 处问题）").arg(model.problemCount()) : QString();
        const QString text = model.pointCount() == 0 ? QStringLiteral("请输入或粘贴变坡点：桩号、高程、半径")
                                                     : model.problemText() + more;
        status_->setText(text);
        status_->setStyleSheet(model.pointCount() == 0 ? QString() : QStringLiteral("color: rgb(192, 0, 0);"));
    }
    statusBar()->showMessage(model.alignment() ? QString() : status_->text());
    const auto latest = model.lastValidAlignment();
    // What is printed and exported is the profile shown; without one there is nothing.
    for (QAction* action : {exportStationsAction_, exportCurvesAction_, printAction_, exportPdfAction_})
        action->setEnabled(latest != nullptr);
    exportLandXmlAction_->setEnabled(model.alignment() != nullptr);
    if (latest == shown_)
        return;
    const auto before = std::exchange(shown_, latest);
    profileView_->setAlignment(shown_.get());
    refreshTables(before.get());
}

void ProfileWindow::refreshTables(const VerticalAlignment* before)
{
    curveModel_->setAlignment(shown_);
    refreshStationTable(before);
    refreshChecks();
}

void ProfileWindow::setStationInterval(const QString& text)
{
    if (interval_->currentText() != text)
        interval_->setCurrentText(text);
    const auto value = readPointCell(PointsModel::Elevation, text);
    if (!value || *value <= 0) {
        interval_->setStyleSheet(kBadInputStyle);
        interval_->setToolTip(QStringLiteral("桩距应为正数（米）"));
        return;
    }
    interval_->setStyleSheet({});
    interval_->setToolTip({});
    stationInterval_ = *value;
    refreshStationTable();
}

void ProfileWindow::setStationRange(const QString& from, const QString& to)
{
    if (from_->text() != from)
        from_->setText(from);
    if (to_->text() != to)
        to_->setText(to);
    auto read = [](QLineEdit* edit, std::optional<double>& target) {
        const QString text = edit->text().trimmed();
        const auto value = text.isEmpty() ? std::optional<double>() : parseStation(text.toStdString());
        const bool ok = text.isEmpty() || value;
        edit->setStyleSheet(ok ? QString() : kBadInputStyle);
        edit->setToolTip(ok ? QString() : QStringLiteral("桩号应为米数或 K 表示，如 K1+200"));
        if (ok)
            target = value;
        return ok;
    };
    const bool fromOk = read(from_, stationFrom_);
    const bool toOk = read(to_, stationTo_);
    if (fromOk && toOk)
        refreshStationTable();
}

// After an edit of one point only the stretch it reaches is computed again
// (`before` is the alignment the table was built for); otherwise the whole
// table is.
void ProfileWindow::refreshStationTable(const VerticalAlignment* before)
{
    if (!shown_) {
        stationModel_->setRows({}, nullptr);
        stationStatus_->clear();
        return;
    }
    StationTableOptions options;
    options.from = stationFrom_;
    options.to = stationTo_;
    options.interval = stationInterval_;
    const double from = stationFrom_.value_or(shown_->startChainage());
    const double to = stationTo_.value_or(shown_->endChainage());
    if (from > to) {
        stationStatus_->setText(QStringLiteral("起始桩号大于终止桩号"));
        return;
    }
    if ((to - from) / stationInterval_ > kMaxStationRows) {
        stationStatus_->setText(QStringLiteral("桩距过小：表将超过 %1 行").arg(kMaxStationRows, 0, 'f', 0));
        return;
    }
    const GroundLine& ground = document_->ground();
    const GroundLine* groundLine = ground.empty() ? nullptr : &ground;
    const bool sameTable = before && stationModel_->rowCount() > 0 && stationModel_->withGround() == !ground.empty()
                           && stationTableOptions_ && stationTableOptions_->from == options.from
                           && stationTableOptions_->to == options.to && stationTableOptions_->interval == options.interval;
    auto figures = std::make_shared<const ProfileFigures>(shown_, ground);
    if (sameTable) {
        if (auto splice = stationRowsAfterEdit(stationModel_->rows(), *before, *shown_, options, groundLine)) {
            stationModel_->spliceRows(splice->first, splice->removeCount, std::move(splice->rows), std::move(figures));
            return;
        }
    }
    stationModel_->setRows(buildStationTable(*shown_, options, groundLine), std::move(figures));
    stationTableOptions_ = options;
    stationStatus_->setText(QStringLiteral("共 %1 行").arg(stationModel_->rowCount()));
}

void ProfileWindow::setDesignSpeed(int kmh)
{
    speed_->setCurrentIndex(speed_->findData(kmh));
}

void ProfileWindow::refreshChecks()
{
    if (!shown_ || speed_->currentIndex() < 0) {
        findingsModel_->setFindings({}, nullptr);
        checkSummary_->clear();
        return;
    }
    const int speed = speed_->currentData().toInt();
    const GroundLine& ground = document_->ground();
    std::vector<DesignFinding> found = checkDesign(*shown_, speed, ground.empty() ? nullptr : &ground);
    const std::size_t count = found.size();
    findingsModel_->setFindings(std::move(found), shown_.get());
    checkSummary_->setText(count == 0 ? QStringLiteral("设计速度 %1 km/h：各项均符合一般值").arg(speed)
                                      : QStringLiteral("设计速度 %1 km/h：%2 处问题").arg(speed).arg(count));
}

void ProfileWindow::selectPoint(int index)
{
    if (index < 0 || index >= pointsModel().pointCount())
        return;
    const QModelIndex cell = pointsModel().index(index, 0);
    pointsView_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pointsView_->scrollTo(cell);
    profileView_->setSelectedPoint(index);
}

void ProfileWindow::copy()
{
    QWidget* focused = QApplication::focusWidget();
    QString text;
    if (focused == stationView_ || focused == curveView_ || focused == findings_)
        text = viewSelectionText(*static_cast<QTableView*>(focused));
    else
        text = pointsModel().copyText(pointsView_->selectionModel()->selectedIndexes());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// Whole rows selected go as points; single cells are emptied, as in a sheet.
void ProfileWindow::cut()
{
    QItemSelectionModel* selection = pointsView_->selectionModel();
    const QModelIndexList cells = selection->selectedIndexes();
    if (cells.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(pointsModel().copyText(cells));
    const QModelIndexList rows = selection->selectedRows();
    if (!rows.isEmpty()) {
        QList<int> numbers;
        for (const QModelIndex& row : rows)
            numbers << row.row();
        pointsModel().removePoints(numbers);
    } else {
        pointsModel().clearCells(cells);
    }
}

// With whole rows selected the pasted rows go in before them; otherwise they
// overwrite from the current cell on.
void ProfileWindow::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    QItemSelectionModel* selection = pointsView_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    const QModelIndexList rows = selection->selectedRows();
    int row = current.isValid() ? current.row() : pointsModel().pointCount();
    PointsModel::PasteMode mode = PointsModel::PasteMode::Overwrite;
    if (!rows.isEmpty()) {
        mode = PointsModel::PasteMode::Insert;
        row = std::min_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.row() < b.row(); })->row();
    }
    const int column = current.isValid() ? current.column() : 0;
    const int pasted = pointsModel().paste(text, row, column, mode);
    if (pasted == 0)
        return;
    const QModelIndex first = pointsModel().index(row, mode == PointsModel::PasteMode::Insert ? 0 : column);
    const QModelIndex last = pointsModel().index(row + pasted - 1, PointsModel::kEditableColumns - 1);
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void ProfileWindow::insertRow()
{
    const QModelIndex current = pointsView_->currentIndex();
    const int row = current.isValid() ? current.row() : pointsModel().pointCount();
    pointsModel().insertPoint(row);
    pointsView_->setCurrentIndex(pointsModel().index(row, 0));
}

void ProfileWindow::deleteRows()
{
    std::set<int> rows;
    for (const QModelIndex& index : pointsView_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && pointsView_->currentIndex().isValid())
        rows.insert(pointsView_->currentIndex().row());
    pointsModel().removePoints(QList<int>(rows.begin(), rows.end()));
}

ProfileReport ProfileWindow::report() const
{
    ProfileReport report;
    report.alignment = shown_.get();
    report.ground = document_->ground();
    if (shown_) {
        report.curveTable = curveTableReport(*shown_);
        report.stationTable = stationModel_->table();
    }
    report.fileName = document_->filePath().isEmpty() ? QString() : QFileInfo(document_->filePath()).fileName();
    return report;
}

void ProfileWindow::print()
{
    if (!shown_)
        return;
    const std::shared_ptr<const VerticalAlignment> keep = shown_;
    const ProfileReport printed = report();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(document_->displayName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(document_->displayName()));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&printed](QPrinter* target) { paintProfileReport(*target, printed); });
    preview.exec();
}

void ProfileWindow::exportPdf()
{
    if (!shown_)
        return;
    const std::shared_ptr<const VerticalAlignment> keep = shown_;
    document_->exportPdf(report());
}

void ProfileWindow::closeEvent(QCloseEvent* event)
{
    if (!document_->maybeSave()) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

}  // namespace talvenor
