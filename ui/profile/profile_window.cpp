#include "ui/profile/profile_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "calc/earthwork_report.h"
#include "calc/report_tables.h"
#include "calc/sheet/sheet_set.h"
#include "files/sheet_pdf.h"
#include "ui/background_tasks.h"
#include "ui/profile/chain_breaks_model.h"
#include "ui/profile/chain_breaks_tab.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/editing_controls.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/job_preferences.h"
#include "ui/profile/point_editor.h"
#include "ui/profile/points_model.h"
#include "ui/profile/points_table_view.h"
#include "ui/profile/profile_clipboard.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/route_features_tab.h"
#include "ui/profile/sheet_settings_dialog.h"
#include "ui/profile/snap_controls.h"
#include "ui/profile/solution_texts.h"
#include "ui/profile/stale_notice.h"
#include "ui/profile/station_table_model.h"
#include "ui/profile/steady_label.h"
#include "ui/profile/table_views.h"
#include "ui/profile/window_settings.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_load_progress.h"
#include "ui/user_guide.h"

namespace talvenor {
namespace {

const QString kTitle = QStringLiteral("纵断面与逐桩高程表");
constexpr int kStatusMessageMs = 8000;

}  // namespace

ProfileWindow::ProfileWindow(FileDialog* dialog, SaveChangesPrompt* prompt, MessageBox* messages,
                             PlaceDialog* places, QWidget* parent)
    : QMainWindow(parent)
{
    if (!dialog || !prompt || !messages || !places) {
        ownDialogs_ = std::make_unique<QtDialogs>(this, kTitle);
        if (!dialog)
            dialog = ownDialogs_.get();
        if (!prompt)
            prompt = ownDialogs_.get();
        if (!messages)
            messages = ownDialogs_.get();
        if (!places)
            places = ownDialogs_.get();
    }
    messages_ = messages;
    setObjectName(QStringLiteral("ProfileWindow"));
    const JobPreferences preferences = restoreJobPreferences();
    tablesAfterSheets_ = preferences.tablesAfterSheets;
    document_ = std::make_unique<JobDocument>();
    {
        Job start;
        start.settings = preferences.settings;
        document_->replaceJob(std::move(start));
    }
    tasks_ = new BackgroundTasks(this);
    loadProgress_ = std::make_unique<QtLoadProgress>(this);
    tasks_->setProgress(loadProgress_.get());
    files_ = new JobFileCommands(*document_, *tasks_, *dialog, *prompt, *messages, this);
    points_ = new PointsModel(*document_, this);
    features_ = new RouteFeaturesModel(*document_, this);
    chainBreaks_ = new ChainBreaksModel(*document_, this);

    QWidget* pointsPane = createPointsPane();
    profileView_ = new ProfileView(this);
    profileView_->setObjectName(QStringLiteral("profileView"));
    profileView_->setAccessibleName(QStringLiteral("纵断面图"));
    profileView_->setFocusPolicy(Qt::StrongFocus);
    QWidget* tabs = createTabs();

    rightSplitter_ = new QSplitter(Qt::Vertical, this);
    rightSplitter_->setObjectName(QStringLiteral("drawingTablesSplitter"));
    drawingBanner_ = new StaleBanner(this);
    drawingBanner_->setObjectName(QStringLiteral("drawingBanner"));
    tablesBanner_ = new StaleBanner(this);
    tablesBanner_->setObjectName(QStringLiteral("tablesBanner"));
    rightSplitter_->addWidget(withStaleBanner(drawingBanner_, profileView_, this));
    rightSplitter_->addWidget(withStaleBanner(tablesBanner_, tabs, this));
    rightSplitter_->setStretchFactor(0, 3);
    rightSplitter_->setStretchFactor(1, 2);
    mainSplitter_ = new QSplitter(Qt::Horizontal, this);
    mainSplitter_->setObjectName(QStringLiteral("pointsDrawingSplitter"));
    mainSplitter_->addWidget(pointsPane);
    mainSplitter_->addWidget(rightSplitter_);
    mainSplitter_->setStretchFactor(0, 2);
    mainSplitter_->setStretchFactor(1, 3);
    setCentralWidget(mainSplitter_);

    actions_ = createProfileActions(*this, document_->undoStack());
    connectActions();
    QToolBar* tools = addProfileMenus(*this, actions_);
    addHelpMenu(*this, [this]() -> UserGuide& { return userGuide(); });
    addExaggerationChooser(tools);
    snap_ = new SnapControls(*tools, *document_, this);
    editing_ = new EditingControls(*tools, *document_, this);
    featuresTab_->addFileActions(actions_.importFeatures, actions_.exportFeatures);
    breaksTab_->addFileActions(actions_.importChainBreaks, actions_.exportChainBreaks);
    editor_ = new PointEditor(*document_, *profileView_, *places, *messages, this);
    earthworkTotals_ = new QLabel(this);
    earthworkTotals_->setObjectName(QStringLiteral("earthworkTotals"));
    earthworkTotals_->setToolTip(QString::fromUtf8(kEarthworkEstimateNote.data(), qsizetype(kEarthworkEstimateNote.size())));
    statusBar()->addPermanentWidget(earthworkTotals_);

    connectParts();

    pointsView_->fitColumns();
    restoreLayout();
    showSolution(document_->solution(), SolutionUpdate{});
    updateTitle();
    // Typing starts in the points table, in the row for a new point when the
    // profile is empty.
    connect(files_, &JobFileCommands::fileChanged, this, [this] {
        pointsView_->setCurrentIndex(points_->index(0, 0));
        pointsView_->fitColumns();
    });
    pointsView_->setCurrentIndex(points_->index(0, 0));
    pointsView_->fitColumns();
    pointsView_->setFocus(Qt::OtherFocusReason);
}

ProfileWindow::~ProfileWindow() = default;

void ProfileWindow::setUserGuide(UserGuide& guide) { userGuide_ = &guide; }

UserGuide& ProfileWindow::userGuide()
{
    if (!userGuide_)
        userGuide_ = new UserGuide(this);
    return *userGuide_;
}

StationTableModel& ProfileWindow::stationModel() { return tables_->stationModel(); }
CurveTableModel& ProfileWindow::curveModel() { return tables_->curveModel(); }
FindingsModel& ProfileWindow::findingsModel() { return tables_->findingsModel(); }

QWidget* ProfileWindow::createPointsPane()
{
    pointsView_ = makeTableView<PointsTableView>(this, QStringLiteral("变坡点表"));
    pointsView_->setObjectName(QStringLiteral("pointsView"));
    pointsView_->setModel(points_);
    pointsView_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    pointsView_->horizontalHeader()->setResizeContentsPrecision(200);
    pointsView_->setToolTip(QStringLiteral("桩号可输米数或 K 表示（如 K1+200）；半径单位为米，0 表示不设竖曲线。"
                                           "坡度(出)、坡长、T、E、L 也可输入，其余点随之移动或半径随之确定。F6 切换窗格"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("pointsStatus"));
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("纵断面状态"));
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pointsView_);
    layout->addWidget(status_);
    return pane;
}

QWidget* ProfileWindow::createTabs()
{
    tables_ = new ProfileTables(*document_, this);
    featuresTab_ = new RouteFeaturesTab(*features_, this);
    tables_->insertTab(3, featuresTab_, QStringLiteral("沿线控制点与构造物"));
    breaksTab_ = new ChainBreaksTab(*chainBreaks_, this);
    breaksTab_->setObjectName(QStringLiteral("chainBreaksTab"));
    tables_->insertTab(4, breaksTab_, QStringLiteral("断链"));
    QList<QTableView*> views = tables_->views();
    clipboard_ = std::make_unique<ProfileClipboard>(*points_, *pointsView_, views);
    return tables_;
}

// The parts show every solution the document hands out, and say what the
// editors refuse; the selection follows the user's choices.
void ProfileWindow::connectParts()
{
    connect(document_.get(), &JobDocument::solutionChanged, this, &ProfileWindow::showSolution);
    connect(files_, &JobFileCommands::fileChanged, this, &ProfileWindow::updateTitle);
    connect(document_.get(), &JobDocument::modificationChanged, this, &QWidget::setWindowModified);
    auto showMessage = [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text, kStatusMessageMs);
    };
    connect(editor_, &PointEditor::message, this, showMessage);
    connect(points_, &PointsModel::editRefused, this, showMessage);
    connect(points_, &PointsModel::editNoted, this, showMessage);
    connect(features_, &RouteFeaturesModel::editRefused, this, showMessage);
    connect(chainBreaks_, &ChainBreaksModel::editRefused, this, showMessage);
    connect(chainBreaks_, &ChainBreaksModel::stationsUnlabelled, this, [showMessage](int count) {
        showMessage(QStringLiteral("%1 处桩号在新的断链下不再唯一或已不存在，保持原位置不变").arg(count));
    });
    connect(editor_, &PointEditor::pointSelected, this, &ProfileWindow::selectPoint);
    // The editor has made the drag one step by now; the columns fit what it left.
    connect(profileView_, &ProfileView::pointDragFinished, pointsView_, [this] { pointsView_->fitDerivedColumns(); });
    connect(pointsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool point = current.isValid() && !points_->isNewPointRow(current.row());
                profileView_->setSelectedPoint(point ? current.row() : -1);
            });
    connect(profileView_, &ProfileView::pointClicked, this, &ProfileWindow::selectPoint);
    connect(tables_, &ProfileTables::pointActivated, this, &ProfileWindow::selectPoint);
}

void ProfileWindow::connectActions()
{
    const ProfileActions& a = actions_;
    auto on = [this](QAction* action, auto slot) { connect(action, &QAction::triggered, this, slot); };
    // What is printed or exported is the profile of the points table, never an older one.
    auto output = [this](QAction* action, auto slot) {
        connect(action, &QAction::triggered, this, [this, slot] {
            if (refuseStaleOutput())
                return;
            slot();
        });
    };
    on(a.newProfile, [this] { newProfile(); });
    on(a.open, [this] { files_->open(); });
    on(a.save, [this] { files_->save(); });
    on(a.saveAs, [this] { files_->saveAs(); });
    on(a.importGround, [this] { files_->importGround(); });
    output(a.exportStations, [this] {
        files_->exportTable(stationModel().table(), QStringLiteral("导出逐桩高程表"), QStringLiteral("逐桩高程表"));
    });
    output(a.exportCurves, [this] {
        files_->exportTable(curveModel().table(), QStringLiteral("导出竖曲线表"), QStringLiteral("竖曲线表"));
    });
    output(a.exportEarthwork, [this] {
        files_->exportTable(earthworkTableReport(*document_->solution()->earthwork), QStringLiteral("导出土方估算表"),
                            QStringLiteral("土方估算表"));
    });
    output(a.exportLandXml, [this] { files_->exportLandXml(); });
    on(a.exportPoints, [this] { files_->exportPoints(); });
    on(a.importFeatures, [this] { files_->importRouteFeatures(); });
    on(a.exportFeatures, [this] { files_->exportRouteFeatures(); });
    on(a.importChainBreaks, [this] { files_->importChainBreaks(); });
    on(a.exportChainBreaks, [this] { files_->exportChainBreaks(); });
    on(a.curveThrough, [this] { curveThrough(); });
    output(a.print, [this] { print(); });
    output(a.exportPdf, [this] { files_->exportPdf(report()); });
    output(a.exportDxf, [this] { files_->exportDxf(*sheets()); });
    on(a.sheetSettings, [this] { editSheetSettings(); });
    on(a.close, [this] { close(); });
    on(a.cut, [this] { cut(); });
    on(a.copy, [this] { copy(); });
    on(a.paste, [this] { paste(); });
    on(a.clearCells, [this] { clipboard_->clearCells(); });
    on(a.insertRow, [this] { insertRow(); });
    on(a.deleteRows, [this] { deleteRows(); });
    on(a.nextPane, [this] { nextPane(); });
    // Delete empties the selected cells; the table's own menu holds the edits.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    pointsView_->addActions({a.cut, a.copy, a.paste, a.clearCells, a.insertRow, a.deleteRows, separator, a.curveThrough});
    pointsView_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The drawing's exaggeration is the sheets': choosing one is an edit of the
// job's sheet settings.
void ProfileWindow::addExaggerationChooser(QToolBar* tools)
{
    exaggeration_ = new QComboBox(this);
    exaggeration_->setObjectName(QStringLiteral("exaggeration"));
    exaggeration_->setAccessibleName(QStringLiteral("竖向放大倍数"));
    for (int factor : kExaggerationFactors)
        exaggeration_->addItem(QStringLiteral("%1 倍").arg(factor), factor);
    exaggeration_->setCurrentIndex(exaggeration_->findData(document_->job().settings.sheet.exaggeration));
    connect(exaggeration_, &QComboBox::currentIndexChanged, this, [this] {
        if (showingSettings_ || exaggeration_->currentIndex() < 0)
            return;
        JobSettings settings = document_->job().settings;
        settings.sheet.exaggeration = exaggeration_->currentData().toInt();
        document_->setSettings(QStringLiteral("修改竖向放大倍数"), settings);
    });
    tools->addWidget(buddyLabel(QStringLiteral(" 竖向放大(&X)："), exaggeration_, this));
    tools->addWidget(exaggeration_);
}

// F6 moves between the panes, for a keyboard that would otherwise stay in
// the points table's cells.
void ProfileWindow::nextPane()
{
    QWidget* panes[] = {pointsView_, profileView_, tables_->currentWidget()};
    QWidget* focused = QApplication::focusWidget();
    int at = 0;
    for (int k = 0; k < 3; ++k)
        if (focused && (focused == panes[k] || panes[k]->isAncestorOf(focused)))
            at = k;
    const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    QWidget* next = panes[(at + (back ? 2 : 1)) % 3];
    if (next == tables_->currentWidget())
        tables_->setFocus(Qt::TabFocusReason);
    else
        next->setFocus(Qt::TabFocusReason);
}

void ProfileWindow::restoreLayout()
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    restoreWindowLayout(s, *this, *mainSplitter_, *rightSplitter_,
                        wantedLayout(*this, *pointsView_, *tables_, *tables_->views().front()));
    files_->setExportFolder(s.value(QStringLiteral("exportFolder")).toString());
}

void ProfileWindow::saveLayout() const
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    saveWindowLayout(s, *this, *mainSplitter_, *rightSplitter_);
    s.setValue(QStringLiteral("exportFolder"), files_->exportFolder());
}

void ProfileWindow::setNewProfileSource(std::function<std::vector<AlignmentPoint>()> source)
{
    newProfileSource_ = std::move(source);
}

bool ProfileWindow::newProfile()
{
    return files_->newJob(newProfileSource_ ? newProfileSource_() : std::vector<AlignmentPoint>{},
                          restoreJobPreferences().settings);
}

bool ProfileWindow::openFile(const QString& path)
{
    return files_->openPath(path, restoreJobPreferences().settings);
}

void ProfileWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(files_->displayName(), kTitle));
    setWindowModified(document_->isModified());
}

QString ProfileWindow::statusText() const { return status_->text(); }
const SheetSettings& ProfileWindow::sheetSettings() const { return document_->job().settings.sheet; }
QString ProfileWindow::earthworkTotalsText() const { return earthworkTotals_->text(); }

void ProfileWindow::showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update)
{
    points_->showSolution(solution, update);
    features_->showSolution(solution, update);
    chainBreaks_->showSolution(solution);
    profileView_->showSolution(solution);
    tables_->showSolution(solution);
    if (update.change.settings) {
        snap_->show(solution->settings.snap);
        editing_->show(solution->settings.editing);
        profileView_->setExaggeration(solution->settings.sheet.exaggeration);
        showingSettings_ = true;
        exaggeration_->setCurrentIndex(exaggeration_->findData(solution->settings.sheet.exaggeration));
        showingSettings_ = false;
        // A new job starts with the settings chosen last.
        keepJobPreferences({solution->settings, tablesAfterSheets_});
    }
    showStatus(*solution);
    profileView_->setEditable(solution->current());
    if (document_->isLiveEditing())
        pointsView_->widenDerivedColumns();
    else
        pointsView_->fitDerivedColumns();
}

void ProfileWindow::showStatus(const JobSolution& solution)
{
    // The reason a point is wrong is said once: over the drawing and the
    // tables (and in the marked cell's tool tip); here only how many.
    status_->setText(pointsStatusText(solution));
    // Setting a style sheet polishes the label again, same sheet or not: not on every frame of a drag.
    const QString style =
        solution.points.empty() || solution.current() ? QString() : QStringLiteral("color: rgb(192, 0, 0);");
    if (status_->styleSheet() != style)
        status_->setStyleSheet(style);
    const QString stale = staleProfileText(solution);
    drawingBanner_->showText(stale);
    tablesBanner_->showText(stale);
    const QString blocked = outputBlockedText(solution);
    for (QAction* action : outputActions()) {
        action->setEnabled(blocked.isEmpty());
        action->setStatusTip(blocked);
        action->setToolTip(blocked.isEmpty() ? QString() : action->text().remove(QChar(u'…')) + "\n" + blocked);
    }
    setSteadyText(*earthworkTotals_, talvenor::earthworkTotalsText(solution));
}

QList<QAction*> ProfileWindow::outputActions() const
{
    return {actions_.exportStations, actions_.exportCurves, actions_.exportEarthwork, actions_.exportLandXml,
            actions_.print,          actions_.exportPdf,    actions_.exportDxf};
}

bool ProfileWindow::refuseStaleOutput()
{
    const QString blocked = outputBlockedText(*document_->solution());
    if (blocked.isEmpty())
        return false;
    messages_->showError(blocked);
    return true;
}

QString ProfileWindow::staleNoticeText() const
{
    return drawingBanner_->isVisibleTo(this) ? drawingBanner_->text() : QString();
}

void ProfileWindow::setStationInterval(const QString& text) { tables_->setStationInterval(text); }
void ProfileWindow::setStationRange(const QString& from, const QString& to) { tables_->setStationRange(from, to); }
void ProfileWindow::setDesignSpeed(int kmh) { tables_->setDesignSpeed(kmh); }

void ProfileWindow::selectPoint(int index)
{
    if (index < 0 || index >= points_->pointCount())
        return;
    const QModelIndex cell = points_->index(index, 0);
    pointsView_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pointsView_->scrollTo(cell);
    profileView_->setSelectedPoint(index);
}

void ProfileWindow::copy() { clipboard_->copy(); }
void ProfileWindow::cut() { clipboard_->cut(); }
void ProfileWindow::paste() { clipboard_->paste(); }
void ProfileWindow::insertRow() { clipboard_->insertRow(); }
void ProfileWindow::deleteRows() { clipboard_->deleteRows(); }

bool ProfileWindow::curveThrough()
{
    const QModelIndex current = pointsView_->currentIndex();
    return editor_->curveThrough(current.isValid() ? current.row() : -1);
}

std::shared_ptr<const SheetSet> ProfileWindow::sheets() const
{
    const JobSolution& solution = *document_->solution();
    if (!solution.shown)
        return nullptr;
    return makeSheetSet(solution.shown, solution.ground, solution.features, solution.settings.stationInterval,
                        sheetSettings());
}

void ProfileWindow::setSheetSettings(const SheetSettings& settings, bool tablesAfter)
{
    tablesAfterSheets_ = tablesAfter;
    JobSettings changed = document_->job().settings;
    changed.sheet = settings;
    if (!document_->setSettings(QStringLiteral("修改图纸设置"), changed))
        keepJobPreferences({document_->job().settings, tablesAfterSheets_});
}

void ProfileWindow::editSheetSettings()
{
    SheetSettingsDialog dialog(this);
    dialog.setSettings(sheetSettings(), tablesAfterSheets_);
    const JobSolution& solution = *document_->solution();
    dialog.setFitCheck(
        sheetFitCheck(solution.shown, solution.ground, solution.features, solution.settings.stationInterval));
    if (dialog.exec() == QDialog::Accepted)
        setSheetSettings(dialog.settings(), dialog.tablesAfter());
}

ProfileReport ProfileWindow::report() const
{
    ProfileReport report;
    report.sheets = sheets();
    const JobSolution& solution = *document_->solution();
    if (solution.shown && tablesAfterSheets_) {
        report.curveTable = curveTableReport(*solution.shown);
        report.stationTable = tables_->stationModel().table();
    }
    report.fileName = files_->filePath().isEmpty() ? QString() : QFileInfo(files_->filePath()).fileName();
    return report;
}

void ProfileWindow::print()
{
    const ProfileReport printed = report();
    QPrinter printer(QPrinter::HighResolution);
    // The sheets measure true from the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(sheetPageLayout(*printed.sheets));
    printer.setDocName(files_->displayName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(files_->displayName()));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&printed](QPrinter* target) { paintProfileReport(*target, printed); });
    preview.exec();
}

void ProfileWindow::closeEvent(QCloseEvent* event)
{
    // A file being read is given up first: nothing of it is shown or kept.
    tasks_->cancel();
    if (!files_->maybeSave()) {
        event->ignore();
        return;
    }
    saveLayout();
    event->accept();
}

}  // namespace talvenor
