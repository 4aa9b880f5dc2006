#pragma once

#include <QDialog>

#include <optional>

#include "calc/optimiser/grade_line_part.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace talvenor {

class VerticalAlignment;
class Stationing;

// 自动拉坡…: the unit costs, the round steps, the part of the line (the
// whole, or between two stations with the rest kept) and whether the points
// may move or only their elevations. 计算 is taken only when every figure
// reads and holds (each refusal names the field and what is allowed, shown
// in the dialog); `options()` then gives them.
class GradeLineDialog : public QDialog {
    Q_OBJECT
public:
    // `current` (may be null: no design line yet) and `stationing` must
    // outlive the dialog.
    GradeLineDialog(const GradeLineOptions& start, const VerticalAlignment* current, const Stationing& stationing,
                    QWidget* parent = nullptr);

    const GradeLineOptions& options() const { return options_; }
    void accept() override;

private:
    std::optional<GradeLineOptions> read(QString* problem) const;

    const VerticalAlignment* current_;
    const Stationing& stationing_;
    GradeLineOptions options_;
    QLineEdit *cut_, *fill_, *haul_, *freeHaul_, *borrow_, *waste_, *factor_;
    QLineEdit *gradeStep_, *radiusStep_, *stationStep_;
    QRadioButton *whole_, *between_, *movePoints_, *keepStations_;
    QLineEdit *from_, *to_;
    QLabel* problem_;
};

}  // namespace talvenor
