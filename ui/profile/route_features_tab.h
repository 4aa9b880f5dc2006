#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QTableView;

namespace talvenor {

class RouteFeaturesModel;

// The 沿线控制点与构造物 tab: the features table (类型 chosen from a list),
// with 添加 and 删除 beside it and in its menu, and the CSV import and export
// commands the window gives it. Delete removes the selected features.
class RouteFeaturesTab : public QWidget {
    Q_OBJECT
public:
    RouteFeaturesTab(RouteFeaturesModel& model, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    // Where a first feature starts (the profile's start); later ones start
    // at the station of the one selected.
    void setDefaultStation(double station) { defaultStation_ = station; }
    // The import and export commands, as buttons and in the table's menu.
    void addFileActions(QAction* importFeatures, QAction* exportFeatures);

    // Adds a feature after the current one and starts editing its 桩号.
    void addFeature();
    void removeSelected();

private:
    RouteFeaturesModel& model_;
    QTableView* view_ = nullptr;
    QAction* add_ = nullptr;
    QAction* remove_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    double defaultStation_ = 0;
};

}  // namespace talvenor
