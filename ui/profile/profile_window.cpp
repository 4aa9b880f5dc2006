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
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "calc/design_check.h"
#include "calc/earthwork_report.h"
#include "calc/report_tables.h"
#include "calc/sheet/sheet_set.h"
#include "files/sheet_pdf.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/point_editor.h"
#include "ui/profile/points_model.h"
#include "ui/profile/points_table_view.h"
#include "ui/profile/profile_clipboard.h"
#include "ui/profile/profile_document.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/profile_view.h"
#include "ui/profile/project_settings_binding.h"
#include "ui/profile/route_features_tab.h"
#include "ui/profile/sheet_settings_dialog.h"
#include "ui/profile/snap_controls.h"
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
constexpr int kDefaultSpeed = 80;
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
    document_ = std::make_unique<ProfileDocument>(*dialog, *prompt, *messages);
    loadProgress_ = std::make_unique<QtLoadProgress>(this);
    document_->setLoadProgress(loadProgress_.get());
    setObjectName(QStringLiteral("ProfileWindow"));

    QWidget* pointsPane = createPointsPane();
    profileView_ = new ProfileView(this);
    profileView_->setObjectName(QStringLiteral("profileView"));
    profileView_->setAccessibleName(QStringLiteral("纵断面图"));
    profileView_->setFocusPolicy(Qt::StrongFocus);
    tables_ = new ProfileTables(this);
    featuresTab_ = new RouteFeaturesTab(document_->features(), this);
    tables_->insertTab(3, featuresTab_, QStringLiteral("沿线控制点与构造物"));
    clipboard_ = std::make_unique<ProfileClipboard>(pointsModel(), *pointsView_, tables_->views());

    rightSplitter_ = new QSplitter(Qt::Vertical, this);
    rightSplitter_->setObjectName(QStringLiteral("drawingTablesSplitter"));
    drawingBanner_ = new StaleBanner(this);
    drawingBanner_->setObjectName(QStringLiteral("drawingBanner"));
    tablesBanner_ = new StaleBanner(this);
    tablesBanner_->setObjectName(QStringLiteral("tablesBanner"));
    rightSplitter_->addWidget(withStaleBanner(drawingBanner_, profileView_, this));
    rightSplitter_->addWidget(withStaleBanner(tablesBanner_, tables_, this));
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
    snap_ = new SnapControls(*tools, this);
    featuresTab_->addFileActions(actions_.importFeatures, actions_.exportFeatures);
    editor_ = new PointEditor(pointsModel(), *profileView_, *places, *messages, [this] { return snap_->settings(); },
                              this);
    earthworkTotals_ = new QLabel(this);
    earthworkTotals_->setObjectName(QStringLiteral("earthworkTotals"));
    earthworkTotals_->setToolTip(QString::fromUtf8(kEarthworkEstimateNote.data(), qsizetype(kEarthworkEstimateNote.size())));
    statusBar()->addPermanentWidget(earthworkTotals_);

    connectParts();

    pointsView_->fitColumns();
    restoreSettings();
    settingsBinding_ = new ProjectSettingsBinding(*document_, *tables_, *exaggeration_, this);
    document_->startWithSettings(settingsBinding_->fromControls());
    setSteadyText(*earthworkTotals_, tables_->earthworkTab().totalsText());
    pointsChanged();
    updateTitle();
    // Typing starts in the points table, in the row for a new point when the
    // profile is empty.
    connect(document_.get(), &ProfileDocument::fileChanged, this, [this] {
        pointsView_->setCurrentIndex(pointsModel().index(0, 0));
        pointsView_->fitColumns();
    });
    pointsView_->setCurrentIndex(pointsModel().index(0, 0));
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

PointsModel& ProfileWindow::pointsModel() { return document_->points(); }
StationTableModel& ProfileWindow::stationModel() { return tables_->stationModel(); }
CurveTableModel& ProfileWindow::curveModel() { return tables_->curveModel(); }
FindingsModel& ProfileWindow::findingsModel() { return tables_->findingsModel(); }

QWidget* ProfileWindow::createPointsPane()
{
    pointsView_ = makeTableView<PointsTableView>(this, QStringLiteral("变坡点表"));
    pointsView_->setObjectName(QStringLiteral("pointsView"));
    pointsView_->setModel(&pointsModel());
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

// The parts follow each other: the document's points, ground line,
// features and modification; the check's marks on the drawing and in the
// features table; the earthwork totals; what the editors say; the selection.
void ProfileWindow::connectParts()
{
    connect(&pointsModel(), &PointsModel::pointsChanged, this, &ProfileWindow::pointsChanged);
    connect(document_.get(), &ProfileDocument::fileChanged, this, &ProfileWindow::updateTitle);
    connect(document_.get(), &ProfileDocument::groundChanged, this, [this] {
        profileView_->setGround(document_->ground());
        tables_->setGround(document_->ground());
    });
    connect(&document_->features(), &RouteFeaturesModel::featuresChanged, this, [this] {
        profileView_->setRouteFeatures(document_->features().features());
        tables_->setRouteFeatures(document_->features().features());
    });
    connect(tables_, &ProfileTables::checked, this, [this] {
        profileView_->setFindings(tables_->findings());
        document_->features().setFindings(tables_->findings());
    });
    connect(&tables_->earthworkTab(), &EarthworkTab::totalsChanged, this,
            [this] { setSteadyText(*earthworkTotals_, tables_->earthworkTab().totalsText()); });
    connect(document_.get(), &ProfileDocument::modificationChanged, this, &QWidget::setWindowModified);
    auto showMessage = [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text, kStatusMessageMs);
    };
    connect(editor_, &PointEditor::message, this, showMessage);
    connect(&pointsModel(), &PointsModel::editRefused, this, showMessage);
    connect(&document_->features(), &RouteFeaturesModel::editRefused, this, showMessage);
    connect(editor_, &PointEditor::pointSelected, this, &ProfileWindow::selectPoint);
    // The editor has made the drag one step by now; the columns fit what it left.
    connect(profileView_, &ProfileView::pointDragFinished, pointsView_, [this] { pointsView_->fitDerivedColumns(); });
    connect(pointsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const bool point = current.isValid() && !pointsModel().isNewPointRow(current.row());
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
    on(a.open, [this] { document_->open(); });
    on(a.save, [this] { document_->save(); });
    on(a.saveAs, [this] { document_->saveAs(); });
    on(a.importGround, [this] { document_->importGround(); });
    output(a.exportStations, [this] {
        document_->exportTable(stationModel().table(), QStringLiteral("导出逐桩高程表"), QStringLiteral("逐桩高程表"));
    });
    output(a.exportCurves, [this] {
        document_->exportTable(curveModel().table(), QStringLiteral("导出竖曲线表"), QStringLiteral("竖曲线表"));
    });
    output(a.exportEarthwork, [this] {
        document_->exportTable(earthworkTableReport(tables_->earthworkTab().model().estimate()),
                               QStringLiteral("导出土方估算表"), QStringLiteral("土方估算表"));
    });
    output(a.exportLandXml, [this] { document_->exportLandXml(); });
    on(a.exportPoints, [this] { document_->exportPoints(); });
    on(a.importFeatures, [this] { document_->importRouteFeatures(); });
    on(a.exportFeatures, [this] { document_->exportRouteFeatures(); });
    on(a.curveThrough, [this] { curveThrough(); });
    output(a.print, [this] { print(); });
    output(a.exportPdf, [this] { document_->exportPdf(report()); });
    output(a.exportDxf, [this] { document_->exportDxf(*sheets()); });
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

void ProfileWindow::addExaggerationChooser(QToolBar* tools)
{
    exaggeration_ = new QComboBox(this);
    exaggeration_->setObjectName(QStringLiteral("exaggeration"));
    exaggeration_->setAccessibleName(QStringLiteral("竖向放大倍数"));
    for (int factor : kExaggerationFactors)
        exaggeration_->addItem(QStringLiteral("%1 倍").arg(factor), factor);
    exaggeration_->setCurrentIndex(exaggeration_->findData(kDefaultExaggeration));
    connect(exaggeration_, &QComboBox::currentIndexChanged, this,
            [this] { profileView_->setExaggeration(exaggeration_->currentData().toInt()); });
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

void ProfileWindow::restoreSettings()
{
    snap_->restore();
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    restoreWindowLayout(s, *this, *mainSplitter_, *rightSplitter_,
                        wantedLayout(*this, *pointsView_, *tables_, *tables_->views().front()));
    document_->setExportFolder(s.value(QStringLiteral("exportFolder")).toString());
    tables_->setDesignSpeed(s.value(QStringLiteral("designSpeed"), kDefaultSpeed).toInt());
    if (tables_->designSpeed() == 0)
        tables_->setDesignSpeed(designSpeedTable().front().speedKmh);
    tables_->setStationInterval(s.value(QStringLiteral("interval"), QStringLiteral("20")).toString());
    // A new job's sheets start as the last were drawn; the drawing's
    // exaggeration is theirs.
    JobSettings start = document_->settings();
    restoreSheetPreferences(s, &start.sheet, &tablesAfterSheets_);
    document_->startWithSettings(start);
    exaggeration_->setCurrentIndex(std::max(0, exaggeration_->findData(start.sheet.exaggeration)));
    profileView_->setExaggeration(exaggeration_->currentData().toInt());
}

void ProfileWindow::saveSettings() const
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    saveWindowLayout(s, *this, *mainSplitter_, *rightSplitter_);
    s.setValue(QStringLiteral("exportFolder"), document_->exportFolder());
    s.setValue(QStringLiteral("designSpeed"), tables_->designSpeed());
    s.setValue(QStringLiteral("interval"), tables_->stationIntervalText());
    saveSheetPreferences(s, document_->settings().sheet, tablesAfterSheets_);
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

void ProfileWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(document_->displayName(), kTitle));
    setWindowModified(document_->isModified());
}

QString ProfileWindow::statusText() const { return status_->text(); }
const SheetSettings& ProfileWindow::sheetSettings() const { return document_->settings().sheet; }
QString ProfileWindow::earthworkTotalsText() const { return earthworkTotals_->text(); }

void ProfileWindow::pointsChanged()
{
    const PointsModel& model = pointsModel();
    // The reason a point is wrong is said once: over the drawing and the
    // tables (and in the marked cell's tool tip); here only how many.
    if (model.pointCount() == 0)
        status_->setText(QStringLiteral("请输入或粘贴变坡点：桩号、高程、半径"));
    else if (model.alignment())
        status_->setText(QStringLiteral("共 %1 个变坡点").arg(model.pointCount()));
    else
        status_->setText(QStringLiteral("共 %1 个变坡点，%2 处有误（见标红的单元格）")
                             .arg(model.pointCount())
                             .arg(model.problemCount()));
    // Setting a style sheet polishes the label again, same sheet or not: not on every frame of a drag.
    const QString style =
        model.pointCount() == 0 || model.alignment() ? QString() : QStringLiteral("color: rgb(192, 0, 0);");
    if (status_->styleSheet() != style)
        status_->setStyleSheet(style);
    const QString stale = staleProfileText(model);
    drawingBanner_->showText(stale);
    tablesBanner_->showText(stale);
    const QString blocked = outputBlockedText(model);
    for (QAction* action : outputActions()) {
        action->setEnabled(blocked.isEmpty());
        action->setStatusTip(blocked);
        action->setToolTip(blocked.isEmpty() ? QString() : action->text().remove(QChar(u'…')) + "\n" + blocked);
    }
    profileView_->setEditable(model.alignment() != nullptr);
    if (model.isLiveEditing())
        pointsView_->widenDerivedColumns();
    else
        pointsView_->fitDerivedColumns();
    const auto latest = model.lastValidAlignment();
    if (latest == shown_)
        return;
    const auto before = std::exchange(shown_, latest);
    profileView_->setAlignment(shown_.get());
    tables_->setAlignment(shown_, before.get());
    featuresTab_->setDefaultStation(shown_ ? shown_->startChainage() : 0);
}

QList<QAction*> ProfileWindow::outputActions() const
{
    return {actions_.exportStations, actions_.exportCurves, actions_.exportEarthwork, actions_.exportLandXml,
            actions_.print,          actions_.exportPdf,    actions_.exportDxf};
}

bool ProfileWindow::refuseStaleOutput()
{
    const QString blocked = outputBlockedText(pointsModel());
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
    if (index < 0 || index >= pointsModel().pointCount())
        return;
    const QModelIndex cell = pointsModel().index(index, 0);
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
    if (!shown_)
        return nullptr;
    return makeSheetSet(shown_, document_->ground(), document_->features().features(), tables_->stationInterval(),
                        sheetSettings());
}

void ProfileWindow::setSheetSettings(const SheetSettings& settings, bool tablesAfter)
{
    JobSettings changed = document_->settings();
    changed.sheet = settings;
    document_->setSettings(changed);
    settingsBinding_->show(document_->settings());
    tablesAfterSheets_ = tablesAfter;
}

void ProfileWindow::editSheetSettings()
{
    SheetSettingsDialog dialog(this);
    dialog.setSettings(sheetSettings(), tablesAfterSheets_);
    dialog.setFitCheck(
        sheetFitCheck(shown_, document_->ground(), document_->features().features(), tables_->stationInterval()));
    if (dialog.exec() == QDialog::Accepted)
        setSheetSettings(dialog.settings(), dialog.tablesAfter());
}

ProfileReport ProfileWindow::report() const
{
    ProfileReport report;
    report.sheets = sheets();
    if (shown_ && tablesAfterSheets_) {
        report.curveTable = curveTableReport(*shown_);
        report.stationTable = tables_->stationModel().table();
    }
    report.fileName = document_->filePath().isEmpty() ? QString() : QFileInfo(document_->filePath()).fileName();
    return report;
}

void ProfileWindow::print()
{
    const ProfileReport printed = report();
    QPrinter printer(QPrinter::HighResolution);
    // The sheets measure true from the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(sheetPageLayout(*printed.sheets));
    printer.setDocName(document_->displayName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(document_->displayName()));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&printed](QPrinter* target) { paintProfileReport(*target, printed); });
    preview.exec();
}

void ProfileWindow::closeEvent(QCloseEvent* event)
{
    // A file being read is cancelled first (取消), not closed under.
    if (document_->isBusy() || !document_->maybeSave()) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

}  // namespace talvenor
