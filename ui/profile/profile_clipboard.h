#pragma once

#include <QList>

class QTableView;

namespace talvenor {

class PointsModel;

// The profile window's clipboard and row commands. Copy takes the selected
// cells of the focused read-only table as it shows them, else those of the
// points table; cut, paste, clearing cells and the row commands edit the
// points table only, as undoable edits of its model.
class ProfileClipboard {
public:
    // The views must outlive the routing.
    ProfileClipboard(PointsModel& points, QTableView& pointsView, QList<QTableView*> readOnlyViews);

    void copy();
    // Whole rows selected go as points; single cells are emptied, as in a sheet.
    void cut();
    // With whole rows selected the pasted rows go in before them; otherwise
    // they overwrite from the current cell on.
    void paste();
    void clearCells();
    void insertRow();
    void deleteRows();

private:
    PointsModel& points_;
    QTableView& pointsView_;
    QList<QTableView*> readOnlyViews_;
};

}  // namespace talvenor
