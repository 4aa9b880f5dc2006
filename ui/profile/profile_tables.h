#pragma once

#include <QTabWidget>

#include <memory>

#include "calc/job_solution.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace talvenor {

class CurveTableModel;
class EarthworkTab;
class FindingsModel;
class JobDocument;
class StationTableModel;

// The tabs under the drawing: the station table with its interval and
// range, the curve table, the design check at the job's design speed and
// the earthwork estimate, each showing the solution it is given. The
// interval, range, speed and template shown are the job's settings; typing
// or choosing one is an edit of them (one that does not read is marked and
// changes nothing).
class ProfileTables : public QTabWidget {
    Q_OBJECT
public:
    // The document must outlive the tabs.
    explicit ProfileTables(JobDocument& document, QWidget* parent = nullptr);
    ~ProfileTables() override;

    void showSolution(const std::shared_ptr<const JobSolution>& solution);

    // As typed by the user: an interval, a range (empty: the profile's ends).
    void setStationInterval(const QString& text);
    QString stationIntervalText() const;
    void setStationRange(const QString& from, const QString& to);
    void setDesignSpeed(int kmh);

    StationTableModel& stationModel() { return *stationModel_; }
    CurveTableModel& curveModel() { return *curveModel_; }
    FindingsModel& findingsModel() { return *findingsModel_; }
    EarthworkTab& earthworkTab() { return *earthwork_; }
    // The read-only views, whose selected cells copy as they are shown.
    QList<QTableView*> views() const;

signals:
    // A row of the curve table or the design check was activated.
    void pointActivated(int index);
    // A finding of the plan chapter was activated: the intersection point it names.
    void intersectionActivated(int index);

private:
    QWidget* createStationTab();
    QWidget* createCurveTab();
    QWidget* createCheckTab();
    void showSettings(const JobSettings& settings);
    void takeInterval();
    void takeRange();
    void takeContinuousColumn(bool shown);
    void takeSpeed();

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
    bool showing_ = false;  // the controls are being filled from the solution

    StationTableModel* stationModel_ = nullptr;
    QTableView* stationView_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* continuous_ = nullptr;
    QLabel* stationStatus_ = nullptr;
    CurveTableModel* curveModel_ = nullptr;
    QTableView* curveView_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* checkSummary_ = nullptr;
    FindingsModel* findingsModel_ = nullptr;
    QTableView* findingsView_ = nullptr;
    EarthworkTab* earthwork_ = nullptr;
};

}  // namespace talvenor
