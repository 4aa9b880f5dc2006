#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "calc/job.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_actions.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTableView;
class QToolBar;

namespace talvenor {

class CurveTableModel;
class FileDialog;
class FindingsModel;
class MessageBox;
class PlaceDialog;
class PointEditor;
class PointsModel;
class PointsTableView;
class ProfileClipboard;
class ProfileDocument;
class ProfileTables;
class ProfileView;
class ProjectSettingsBinding;
class QtDialogs;
class QtLoadProgress;
class RouteFeaturesTab;
class SaveChangesPrompt;
class SheetSet;
class SnapControls;
class StaleBanner;
class StationTableModel;
class UserGuide;
struct ProfileReport;

// The profile window: the points table, the drawing, and under it the
// tables (ProfileTables) with the route features' tab (RouteFeaturesTab); it
// wires them to the document, the actions (ProfileActions), the clipboard
// (ProfileClipboard), the edits made on the drawing (PointEditor) with their
// snapping (SnapControls) and the job's settings (ProjectSettingsBinding),
// and keeps its layout and choices between sessions.
class ProfileWindow : public QMainWindow {
    Q_OBJECT
public:
    // Dialog stand-ins (for tests) must outlive the window; by default the
    // platform's own are used.
    explicit ProfileWindow(FileDialog* dialog = nullptr, SaveChangesPrompt* prompt = nullptr,
                           MessageBox* messages = nullptr, PlaceDialog* places = nullptr, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    ProfileDocument& document() { return *document_; }
    PointsModel& pointsModel();
    StationTableModel& stationModel();
    CurveTableModel& curveModel();
    FindingsModel& findingsModel();

    // Where 新建 takes its points from (the main window's case); none: empty.
    void setNewProfileSource(std::function<std::vector<AlignmentPoint>()> source);
    // Starts a new profile (asking about unsaved changes first).
    bool newProfile();
    bool openFile(const QString& path);

    // The station table's interval and range as typed; a text that does not
    // read leaves the table as it was and is marked.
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
    // The profile sheets (纵断面设计图) of the profile shown, as the sheet
    // settings draw them, with the bands at the station table's interval.
    std::shared_ptr<const SheetSet> sheets() const;
    // The job's sheet settings (its project file keeps them); the sheets'
    // exaggeration is the drawing's.
    const SheetSettings& sheetSettings() const;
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
    void connectParts();
    void connectActions();
    void addExaggerationChooser(QToolBar* tools);
    void restoreSettings();
    void saveSettings() const;

    void updateTitle();
    void pointsChanged();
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
    std::unique_ptr<ProfileDocument> document_;
    std::unique_ptr<ProfileClipboard> clipboard_;
    PointEditor* editor_ = nullptr;
    SnapControls* snap_ = nullptr;
    ProjectSettingsBinding* settingsBinding_ = nullptr;
    std::function<std::vector<AlignmentPoint>()> newProfileSource_;
    std::shared_ptr<const VerticalAlignment> shown_;
    ProfileActions actions_;
    bool tablesAfterSheets_ = true;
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
    QLabel* earthworkTotals_ = nullptr;
};

}  // namespace talvenor
