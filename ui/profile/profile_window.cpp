#include "ui/profile/profile_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "calc/earthwork_report.h"
#include "calc/plan/plan_tables.h"
#include "calc/report_tables.h"
#include "calc/sheet/sheet_set.h"
#include "ui/background_tasks.h"
#include "ui/plan/plan_parts.h"
#include "ui/plan/plan_tab.h"
#include "ui/plan/plan_table_tab.h"
#include "ui/plan/plan_view.h"
#include "ui/profile/chain_breaks_model.h"
#include "ui/profile/chain_breaks_tab.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/editing_controls.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/grade_line_dialog.h"
#include "ui/profile/grade_line_proposer.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/job_preferences.h"
#include "ui/profile/point_editor.h"
#include "ui/profile/points_model.h"
#include "ui/profile/points_table_view.h"
#include "ui/profile/profile_clipboard.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/route_features_tab.h"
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
    plan_ = new PlanParts(*document_, *files_, this);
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
    gradeLine_ = new GradeLineProposer(*document_, *tasks_, *profileView_, *messages_, this);
    auto* drawingPane = new QWidget(this);
    auto* drawingLayout = new QVBoxLayout(drawingPane);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    drawingLayout->setSpacing(0);
    drawingLayout->addWidget(withStaleBanner(drawingBanner_, profileView_, this), 1);
    drawingLayout->addWidget(gradeLine_->bar());
    drawingTabs_ = new QTabWidget(this);
    drawingTabs_->setObjectName(QStringLiteral("drawingTabs"));
    drawingTabs_->addTab(drawingPane, QStringLiteral("纵断面图"));
    drawingTabs_->addTab(&plan_->tab(), QStringLiteral("平面图"));
    rightSplitter_->addWidget(drawingTabs_);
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

ProfileWindow::~ProfileWindow()
{
    // A task still running ends with its indicator, which goes before the tasks.
    tasks_->cancel();
    tasks_->setProgress(nullptr);
}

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
    tables_->addTab(&plan_->curveTab(), QStringLiteral("直线、曲线及转角表"));
    tables_->addTab(&plan_->coordinateTab(), QStringLiteral("逐桩坐标表"));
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
    connect(&plan_->tab(), &PlanTab::message, this, showMessage);
    connect(&plan_->tab().view(), &PlanView::stationClicked, this, &ProfileWindow::selectStation);
    connect(editor_, &PointEditor::pointSelected, this, &ProfileWindow::selectPoint);
    // The editor has made the drag one step by now; the columns fit what it left.
    connect(profileView_, &ProfileView::pointDragFinished, pointsView_, [this] { pointsView_->fitDerivedColumns(); });
    connect(pointsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool point = current.isValid() && !points_->isNewPointRow(current.row());
                profileView_->setSelectedPoint(point ? current.row() : -1);
                // The point's station shows in the plan too.
                const JobSolution& solution = *document_->solution();
                if (point && solution.shown && std::size_t(current.row()) < solution.shown->points().size())
                    plan_->tab().view().setMarkedStation(solution.shown->points()[std::size_t(current.row())].chainage);
            });
    connect(profileView_, &ProfileView::pointClicked, this, &ProfileWindow::selectPoint);
    connect(tables_, &ProfileTables::pointActivated, this, &ProfileWindow::selectPoint);
    connect(tables_, &ProfileTables::intersectionActivated, this, [this](int index) {
        drawingTabs_->setCurrentWidget(&plan_->tab());
        plan_->tab().selectPoint(index);
    });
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
    plan_->showSolution(solution);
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

void ProfileWindow::selectStation(double station)
{
    const JobSolution& solution = *document_->solution();
    statusBar()->showMessage(QString::fromStdString(solution.stationing.text(station)), kStatusMessageMs);
    profileView_->setMarkedStation(station);
}

void ProfileWindow::copy() { clipboard_->copy(); }
void ProfileWindow::cut() { clipboard_->cut(); }
void ProfileWindow::paste() { clipboard_->paste(); }
void ProfileWindow::insertRow() { clipboard_->insertRow(); }
void ProfileWindow::deleteRows() { clipboard_->deleteRows(); }

GradeLineDialog* ProfileWindow::openGradeLineDialog()
{
    const std::shared_ptr<const JobSolution> solution = document_->solution();
    GradeLineOptions start = gradeLine_->lastOptions();
    start.steps.gradePercent = document_->job().settings.snap.gradeStep * 100;
    auto* dialog = new GradeLineDialog(start, solution->alignment.get(), solution->stationing, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog reads the solution it was opened on: kept alive with it.
    connect(dialog, &QDialog::accepted, this, [this, dialog, solution] { gradeLine_->run(dialog->options()); });
    dialog->open();
    return dialog;
}

bool ProfileWindow::curveThrough()
{
    const QModelIndex current = pointsView_->currentIndex();
    return editor_->curveThrough(current.isValid() ? current.row() : -1);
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
