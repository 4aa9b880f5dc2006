#pragma once

#include <QTabWidget>

#include <memory>
#include <optional>

#include "calc/design_check.h"
#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/station_table_refresh.h"
#include "calc/vertical_alignment.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace talvenor {

class CurveTableModel;
class EarthworkTab;
class FindingsModel;
class StationTableModel;

// The tabs under the drawing: the station table with its interval and
// range, the curve table, the design check at a design speed (with the route
// features' limits) and the earthwork estimate, which follows the station
// table. They show the alignment they are given; an interval or range that
// does not read leaves the station table as it was and is marked.
class ProfileTables : public QTabWidget {
    Q_OBJECT
public:
    explicit ProfileTables(QWidget* parent = nullptr);
    ~ProfileTables() override;

    // Shows `alignment` (none: empty tables). `before` is the alignment shown
    // until now; after an edit of one point the station table computes only
    // the stretch that point reaches.
    void setAlignment(std::shared_ptr<const VerticalAlignment> alignment, const VerticalAlignment* before);
    void setGround(const GroundLine& ground);
    void setRouteFeatures(const RouteFeatures& features);

    void setStationInterval(const QString& text);
    QString stationIntervalText() const;
    // The interval the station table is built with, m.
    double stationInterval() const { return stationOptions_.interval; }
    void setStationRange(const QString& from, const QString& to);
    void setDesignSpeed(int kmh);
    // The design speed chosen; 0 for none.
    int designSpeed() const;

    StationTableModel& stationModel() { return *stationModel_; }
    CurveTableModel& curveModel() { return *curveModel_; }
    FindingsModel& findingsModel() { return *findingsModel_; }
    EarthworkTab& earthworkTab() { return *earthwork_; }
    // The findings of the last check, the standard's first, then the features'.
    const std::vector<DesignFinding>& findings() const { return findings_; }
    // The read-only views, whose selected cells copy as they are shown.
    QList<QTableView*> views() const;

signals:
    // A row of the curve table or the design check was activated.
    void pointActivated(int index);
    // The design check ran again (after any change of what it checks).
    void checked();
    // Chosen or typed by the user (or set): a design speed, an interval that reads.
    void designSpeedChanged(int kmh);
    void stationIntervalChanged(double metres);

private:
    QWidget* createStationTab();
    QWidget* createCurveTab();
    QWidget* createCheckTab();
    void refreshStationTable(const VerticalAlignment* before = nullptr);
    void refreshChecks();

    std::shared_ptr<const VerticalAlignment> alignment_;
    GroundLine ground_;
    RouteFeatures features_;
    std::vector<DesignFinding> findings_;
    StationTableRefresh stationRefresh_;
    StationTableOptions stationOptions_;

    StationTableModel* stationModel_ = nullptr;
    QTableView* stationView_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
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
