#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QTableView;

namespace talvenor {

class ChainBreaksModel;

// The 断链 tab: the chain breaks table with 删除 beside it and in its menu,
// the CSV import and export commands the window gives it, and a line on
// what a change of the breaks does to the stations typed before.
class ChainBreaksTab : public QWidget {
    Q_OBJECT
public:
    ChainBreaksTab(ChainBreaksModel& model, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    void addFileActions(QAction* importBreaks, QAction* exportBreaks);
    void removeSelected();

private:
    ChainBreaksModel& model_;
    QTableView* view_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};

}  // namespace talvenor
