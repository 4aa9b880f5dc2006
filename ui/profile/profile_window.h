#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "calc/job.h"
#include "calc/job_solution.h"
#include "ui/profile/profile_actions.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;

namespace talvenor {

class BackgroundTasks;
class ChainBreaksModel;
class ChainBreaksTab;
class CurveTableModel;
class FileDialog;
class FindingsModel;
class JobDocument;
class JobFileCommands;
class MessageBox;
class PlaceDialog;
class PointEditor;
class PointsModel;
class PointsTableView;
class ProfileClipboard;
class ProfileTables;
class ProfileView;
class QtDialogs;
class QtLoadProgress;
class RouteFeaturesModel;
class RouteFeaturesTab;
class SaveChangesPrompt;
class SheetSet;
class SnapControls;
class EditingControls;
class StaleBanner;
class StationTableModel;
class UserGuide;
struct ProfileReport;
struct SolutionUpdate;

// The profile window: the points table, the drawing, and under it the
// tables (ProfileTables) with the route features' and chain breaks' tabs.
// The job is the document's (JobDocument); every part shows the solution
// the document hands out after each edit, and sends what the user does to
// the document as an edit. The window wires the parts, the actions
// (ProfileActions), the clipboard (ProfileClipboard), the edits made on the
// drawing (PointEditor) and the file commands (JobFileCommands), and keeps
// its layout and the user's preferences between sessions.
class ProfileWindow : public QMainWindow {
    Q_OBJECT
public:
    // Dialog stand-ins (for tests) must outlive the window; by default the
    // platform's own are used.
    explicit ProfileWindow(FileDialog* dialog = nullptr, SaveChangesPrompt* prompt = nullptr,
                           MessageBox* messages = nullptr, PlaceDialog* places = nullptr, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    JobDocument& document() { return *document_; }
    JobFileCommands& files() { return *files_; }
    BackgroundTasks& tasks() { return *tasks_; }
    PointsModel& pointsModel() { return *points_; }
    RouteFeaturesModel& featuresModel() { return *features_; }
    ChainBreaksModel& chainBreaksModel() { return *chainBreaks_; }
    StationTableModel& stationModel();
    CurveTableModel& curveModel();
    FindingsModel& findingsModel();

    // Where 新建 takes its points from (the main window's case); none: empty.
    void setNewProfileSource(std::function<std::vector<AlignmentPoint>()> source);
    // Starts a new profile (asking about unsaved changes first).
    bool newProfile();
    // Starts opening a file; JobFileCommands::opened tells when it is open.
    bool openFile(const QString& path);

    // As typed by the user: the station table's interval and range, the design speed.
    void setStationInterval(const QString& text);
    void setStationRange(const QString& from, const QString& to);
    void setDesignSpeed(int kmh);
    QString statusText() const;
    // What the banners over the drawing and the tables say: empty while the
    // points form the profile shown.
    QString staleNoticeText() const;
    // The earthwork totals as the status line shows them.
    QString earthworkTotalsText() const;
    ProfileView& profileView() { return *profileView_; }
    ProfileTables& tables() { return *tables_; }
    // What Print and Export PDF lay out: the profile sheets of the profile
    // shown and, as chosen, its tables after them.
    ProfileReport report() const;
    // The profile sheets (纵断面设计图) of the profile shown, as the job's
    // sheet settings draw them, with the bands at the station interval.
    std::shared_ptr<const SheetSet> sheets() const;
    const SheetSettings& sheetSettings() const;
    // The job's sheet settings (an edit), and the user's choice of tables after the sheets.
    void setSheetSettings(const SheetSettings& settings, bool tablesAfter);
    bool tablesAfterSheets() const { return tablesAfterSheets_; }
    // 图纸设置…: the dialog, and the settings as it leaves them.
    void editSheetSettings();

    void copy();
    void cut();
    void paste();
    void insertRow();
    void deleteRows();
    // 竖曲线通过… for the point selected in the points table.
    bool curveThrough();

    // What 帮助 › 用户手册 (F1) opens: the owner's guide when given one (the
    // main window's), else one of the window's own.
    void setUserGuide(UserGuide& guide);
    UserGuide& userGuide();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createPointsPane();
    QWidget* createTabs();
    void connectParts();
    void connectActions();
    void addExaggerationChooser(QToolBar* tools);
    void restoreLayout();
    void saveLayout() const;

    void updateTitle();
    void showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update);
    void showStatus(const JobSolution& solution);
    void selectPoint(int index);
    void nextPane();
    void print();
    // Print and every export of the profile: unavailable while the points
    // do not form one.
    QList<QAction*> outputActions() const;
    // Says why and returns true when the points do not form a profile.
    bool refuseStaleOutput();

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<QtLoadProgress> loadProgress_;
    MessageBox* messages_ = nullptr;
    std::unique_ptr<JobDocument> document_;
    BackgroundTasks* tasks_ = nullptr;
    JobFileCommands* files_ = nullptr;
    PointsModel* points_ = nullptr;
    RouteFeaturesModel* features_ = nullptr;
    ChainBreaksModel* chainBreaks_ = nullptr;
    std::unique_ptr<ProfileClipboard> clipboard_;
    PointEditor* editor_ = nullptr;
    SnapControls* snap_ = nullptr;
    EditingControls* editing_ = nullptr;
    std::function<std::vector<AlignmentPoint>()> newProfileSource_;
    ProfileActions actions_;
    bool tablesAfterSheets_ = true;
    bool showingSettings_ = false;  // the controls are being set from the solution
    QPointer<UserGuide> userGuide_;

    QSplitter* mainSplitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    PointsTableView* pointsView_ = nullptr;
    QLabel* status_ = nullptr;
    StaleBanner* drawingBanner_ = nullptr;
    StaleBanner* tablesBanner_ = nullptr;
    ProfileView* profileView_ = nullptr;
    QComboBox* exaggeration_ = nullptr;
    ProfileTables* tables_ = nullptr;
    RouteFeaturesTab* featuresTab_ = nullptr;
    ChainBreaksTab* breaksTab_ = nullptr;
    QLabel* earthworkTotals_ = nullptr;
};

}  // namespace talvenor
