#pragma once

#include <QWidget>

#include <memory>

#include "calc/job_solution.h"

class QLineEdit;
class QTableView;

namespace talvenor {

class JobDocument;
class PlanEditor;
class PlanPointsModel;
class PlanView;

// The 平面图 tab beside the profile drawing: the intersection points' table
// (typed, inserted, deleted) with the start station, the plan files'
// import command the window gives it, and the plan view with its editor.
class PlanTab : public QWidget {
    Q_OBJECT
public:
    PlanTab(JobDocument& document, QWidget* parent = nullptr);
    ~PlanTab() override;

    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    void addFileAction(QAction* action);

    PlanView& view() { return *view_; }
    PlanEditor& editor() { return *editor_; }
    PlanPointsModel& pointsModel() { return *points_; }
    QTableView* pointsView() const { return pointsView_; }
    // As typed: the start station (K notation or metres).
    void setStartStation(const QString& text);
    // Inserts a JD before the selected point (in the middle of the leg to
    // it), or before ZD where none is selected.
    void insertPoint();
    void deleteSelected();
    // Selects a point in the table and the view.
    void selectPoint(int index);

signals:
    void message(const QString& text);

private:
    JobDocument& document_;
    PlanPointsModel* points_ = nullptr;
    QTableView* pointsView_ = nullptr;
    QLineEdit* start_ = nullptr;
    QWidget* buttons_ = nullptr;
    PlanView* view_ = nullptr;
    PlanEditor* editor_ = nullptr;
    bool showing_ = false;
};

}  // namespace talvenor
