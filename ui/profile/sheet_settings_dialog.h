#pragma once

#include <QDialog>

#include <functional>

#include "calc/job.h"

class QCheckBox;
class QSettings;
class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QLineEdit;

namespace talvenor {

class GeologyNotesEditor;

// 图纸设置: how the profile sheets are drawn (paper, scales, overlap, the
// title block's project name and drawing number, the band choices, the
// 地质概况 band's notes) and whether the tables follow them when printed or
// exported as PDF. 确定 keeps the dialog open, saying why, while a geology
// note cannot be taken.
class SheetSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SheetSettingsDialog(QWidget* parent = nullptr);

    void setSettings(const SheetSettings& settings, bool tablesAfter);
    // What the sheets come to at the settings as chosen, said under them as
    // they change: where the lines would not fit the drawing (and the
    // exaggeration that would do), or why there would be no sheets. The
    // dialog still takes the settings.
    void setFitCheck(std::function<QString(const SheetSettings&)> check);
    // The settings as chosen.
    SheetSettings settings() const;
    bool tablesAfter() const;

    void accept() override;

private:
    SheetSettings given_;
    QComboBox* paper_ = nullptr;
    QComboBox* scale_ = nullptr;
    QComboBox* exaggeration_ = nullptr;
    QDoubleSpinBox* overlap_ = nullptr;
    QLineEdit* projectName_ = nullptr;
    QLineEdit* drawingNumber_ = nullptr;
    QCheckBox* horizontalBand_ = nullptr;
    QCheckBox* curvesInBand_ = nullptr;
    QCheckBox* fillCutSplit_ = nullptr;
    QCheckBox* stationDecimals_ = nullptr;
    QCheckBox* dxfShxFonts_ = nullptr;
    QCheckBox* tablesAfter_ = nullptr;
    GeologyNotesEditor* geology_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* fit_ = nullptr;
    std::function<QString(const SheetSettings&)> fitCheck_;

    void checkFit();
};

// The choices a user keeps from one profile to the next, in the settings'
// current group: paper, scales, overlap, bands, how stations and the DXF's
// texts are written and the tables after the sheets. The project name and drawing number belong to the project.
void restoreSheetPreferences(QSettings& settings, SheetSettings* sheet, bool* tablesAfter);
void saveSheetPreferences(QSettings& settings, const SheetSettings& sheet, bool tablesAfter);

}  // namespace talvenor
