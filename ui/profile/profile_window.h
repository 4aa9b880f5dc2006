#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTableView;
class QTabWidget;

namespace talvenor {

class CurveTableModel;
class FindingsModel;
class FileDialog;
class MessageBox;
class ProfileDocument;
class ProfileView;
class PointsModel;
class QtDialogs;
class SaveChangesPrompt;
class StationTableModel;
struct ProfileReport;

// The profile window: the points table, the drawing, and the station table,
// curve table and design check under it; file, print and edit commands.
class ProfileWindow : public QMainWindow {
    Q_OBJECT
public:
    // Dialog stand-ins (for tests) must outlive the window; by default the
    // platform's own are used.
    explicit ProfileWindow(FileDialog* dialog = nullptr, SaveChangesPrompt* prompt = nullptr,
                           MessageBox* messages = nullptr, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    ProfileDocument& document() { return *document_; }
    PointsModel& pointsModel();
    StationTableModel& stationModel() { return *stationModel_; }
    CurveTableModel& curveModel() { return *curveModel_; }
    FindingsModel& findingsModel() { return *findingsModel_; }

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
    ProfileReport report() const;

    void copy();
    void cut();
    void paste();
    void insertRow();
    void deleteRows();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenusAndToolBar();
    QWidget* createStationTab();
    QWidget* createCurveTab();
    QWidget* createCheckTab();
    void restoreSettings();
    void saveSettings() const;

    void updateTitle();
    void fitPointColumns();
    void pointsChanged();
    void refreshTables(const VerticalAlignment* before);
    void refreshStationTable(const VerticalAlignment* before = nullptr);
    void refreshChecks();
    void selectPoint(int index);
    void print();
    void exportPdf();

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<ProfileDocument> document_;
    std::function<std::vector<AlignmentPoint>()> newProfileSource_;
    std::shared_ptr<const VerticalAlignment> shown_;

    QSplitter* mainSplitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    QTableView* pointsView_ = nullptr;
    QLabel* status_ = nullptr;
    ProfileView* profileView_ = nullptr;
    QComboBox* exaggeration_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    StationTableModel* stationModel_ = nullptr;
    QTableView* stationView_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLabel* stationStatus_ = nullptr;
    double stationInterval_ = 20;
    std::optional<double> stationFrom_, stationTo_;
    std::optional<StationTableOptions> stationTableOptions_;  // what the shown table was built with
    CurveTableModel* curveModel_ = nullptr;
    QTableView* curveView_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* checkSummary_ = nullptr;
    FindingsModel* findingsModel_ = nullptr;
    QTableView* findings_ = nullptr;

    QAction* newAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* importGroundAction_ = nullptr;
    QAction* exportStationsAction_ = nullptr;
    QAction* exportCurvesAction_ = nullptr;
    QAction* exportLandXmlAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* exportPdfAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* cutAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* insertRowAction_ = nullptr;
    QAction* deleteRowsAction_ = nullptr;
};

}  // namespace talvenor
