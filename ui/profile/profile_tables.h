#pragma once

#include <QTabWidget>

#include <memory>
#include <optional>

#include "calc/station_table.h"
#include "calc/station_table_refresh.h"
#include "calc/vertical_alignment.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace talvenor {

class CurveTableModel;
class FindingsModel;
class StationTableModel;

// The tabs under the drawing: the station table with its interval and
// range, the curve table, and the design check at a design speed. They show
// the alignment they are given; an interval or range that does not read
// leaves the station table as it was and is marked.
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

    void setStationInterval(const QString& text);
    QString stationIntervalText() const;
    void setStationRange(const QString& from, const QString& to);
    void setDesignSpeed(int kmh);
    // The design speed chosen; 0 for none.
    int designSpeed() const;

    StationTableModel& stationModel() { return *stationModel_; }
    CurveTableModel& curveModel() { return *curveModel_; }
    FindingsModel& findingsModel() { return *findingsModel_; }
    // The read-only views, whose selected cells copy as they are shown.
    QList<QTableView*> views() const;

signals:
    // A row of the curve table or the design check was activated.
    void pointActivated(int index);

private:
    QWidget* createStationTab();
    QWidget* createCurveTab();
    QWidget* createCheckTab();
    void refreshStationTable(const VerticalAlignment* before = nullptr);
    void refreshChecks();

    std::shared_ptr<const VerticalAlignment> alignment_;
    GroundLine ground_;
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
    QTableView* findings_ = nullptr;
};

}  // namespace talvenor
