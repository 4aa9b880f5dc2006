#pragma once

#include <QWidget>

#include "calc/earthwork.h"
#include "calc/job.h"
#include "calc/station_rows_update.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace talvenor {

class EarthworkTableModel;
class StationTableModel;

// The 土方估算 tab: the template (路基宽 B, 填方边坡 1:m, 挖方边坡 1:n) as
// typed, the estimate's table with its totals, and the plain note that it
// is an estimate on level ground across the road. It follows the station
// table it is given; a template value that does not read (or is out of
// range) leaves the template as it was and is marked.
class EarthworkTab : public QWidget {
    Q_OBJECT
public:
    // The station table must outlive the tab.
    explicit EarthworkTab(const StationTableModel& stations, QWidget* parent = nullptr);
    ~EarthworkTab() override;

    EarthworkTableModel& model() { return *model_; }
    QTableView* view() const { return view_; }
    const EarthworkTemplate& shape() const { return shape_; }
    // Shows a template (a project's) and estimates with it.
    void setShape(const EarthworkTemplate& shape);
    // The template's fields as typed (B, m, n); each is read as it changes.
    void setShapeTexts(const QString& width, const QString& fillSlope, const QString& cutSlope);

    // The station table was built anew, or a stretch of it changed.
    void stationRowsRebuilt();
    // A splice of the station table, of the alignment `figures` works out.
    void applyStationSplice(const StationRowsSplice& splice, const ProfileFigures& figures);

    // The totals as the status line shows them.
    QString totalsText() const;

signals:
    void shapeEdited(const EarthworkTemplate& shape);  // by typing, not by setShape
    void totalsChanged();

private:
    void readShape(bool typed);

    const StationTableModel& stations_;
    EarthworkTemplate shape_;
    QLineEdit* width_ = nullptr;
    QLineEdit* fillSlope_ = nullptr;
    QLineEdit* cutSlope_ = nullptr;
    EarthworkTableModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    bool showing_ = false;  // setShape is filling the fields
};

}  // namespace talvenor
