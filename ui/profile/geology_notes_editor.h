#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "calc/job.h"

class QTableWidget;

namespace talvenor {

// The 地质概况 band's notes as a small table a designer types into: 起点桩号,
// 终点桩号 (metres or K notation) and what the ground is there.
class GeologyNotesEditor : public QWidget {
    Q_OBJECT
public:
    explicit GeologyNotesEditor(QWidget* parent = nullptr);

    void setNotes(const std::vector<GeologyNote>& notes);

    struct Result {
        std::vector<GeologyNote> notes;  // in station order
        QString problem;                 // the first row that cannot be taken; empty when all can
    };
    // Rows left wholly empty are skipped; a row needs both stations, the
    // start before the end, and a text; stretches may not overlap.
    Result notes() const;

private:
    void addRow();
    void removeSelectedRows();

    QTableWidget* table_ = nullptr;
};

}  // namespace talvenor
