#include "ui/profile/sheet_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

#include "calc/exaggeration.h"
#include "calc/setting_rules.h"
#include "calc/sheet/sheet_plan.h"
#include "ui/profile/geology_notes_editor.h"

namespace talvenor {
namespace {

template <typename Widget>
Widget* named(Widget* widget, const char* name, const QString& accessible)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

void selectData(QComboBox* box, const QVariant& value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

}  // namespace

SheetSettingsDialog::SheetSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图纸设置"));

    paper_ = named(new QComboBox(this), "paper", QStringLiteral("图幅"));
    paper_->addItem(QStringLiteral("A3 横向（420 × 297）"), int(SheetPaper::A3));
    paper_->addItem(QStringLiteral("A4 横向（297 × 210）"), int(SheetPaper::A4));
    paper_->addItem(QStringLiteral("A1 横向（841 × 594）"), int(SheetPaper::A1));
    scale_ = named(new QComboBox(this), "scale", QStringLiteral("横向比例"));
    for (double scale : kSheetScales)
        scale_->addItem(QStringLiteral("1:%1").arg(scale), scale);
    exaggeration_ = named(new QComboBox(this), "exaggeration", QStringLiteral("竖向放大倍数"));
    for (int factor : kExaggerationFactors)
        exaggeration_->addItem(QStringLiteral("%1 倍").arg(factor), factor);
    overlap_ = named(new QDoubleSpinBox(this), "overlap", QStringLiteral("图幅搭接长度"));
    overlap_->setRange(0, kMaxSheetOverlap);
    overlap_->setDecimals(0);
    overlap_->setSingleStep(10);
    overlap_->setSuffix(QStringLiteral(" m"));
    projectName_ = named(new QLineEdit(this), "projectName", QStringLiteral("项目名称"));
    drawingNumber_ = named(new QLineEdit(this), "drawingNumber", QStringLiteral("图号"));

    auto* sheet = new QGroupBox(QStringLiteral("图纸"), this);
    auto* form = new QFormLayout(sheet);
    form->addRow(QStringLiteral("图幅(&P)："), paper_);
    form->addRow(QStringLiteral("横向比例(&S)："), scale_);
    form->addRow(QStringLiteral("竖向放大(&X)："), exaggeration_);
    form->addRow(QStringLiteral("搭接长度(&O)："), overlap_);
    form->addRow(QStringLiteral("项目名称(&N)："), projectName_);
    form->addRow(QStringLiteral("图号(&D)："), drawingNumber_);

    auto* bands = new QGroupBox(QStringLiteral("栏目"), this);
    auto* bandsLayout = new QVBoxLayout(bands);
    horizontalBand_ = named(new QCheckBox(QStringLiteral("绘出“直线及平曲线”栏(&H)"), this), "horizontalBand",
                            QStringLiteral("直线及平曲线栏"));
    curvesInBand_ = named(new QCheckBox(QStringLiteral("竖曲线要素绘在“竖曲线”栏中(&V)"), this), "curvesInBand",
                          QStringLiteral("竖曲线栏"));
    fillCutSplit_ = named(new QCheckBox(QStringLiteral("填高、挖深分两栏(&F)"), this), "fillCutSplit",
                          QStringLiteral("填高挖深分栏"));
    stationDecimals_ = named(new QCheckBox(QStringLiteral("整米桩号也写三位小数（K3+200.000）(&K)"), this),
                             "stationDecimals", QStringLiteral("整米桩号写三位小数"));
    dxfShxFonts_ = named(new QCheckBox(QStringLiteral("DXF 文字用 gbenor.shx 和 gbcbig.shx 字体(&G)"), this), "dxfShxFonts",
                         QStringLiteral("DXF 文字用 SHX 字体"));
    bandsLayout->addWidget(horizontalBand_);
    bandsLayout->addWidget(curvesInBand_);
    bandsLayout->addWidget(fillCutSplit_);
    bandsLayout->addWidget(stationDecimals_);
    bandsLayout->addWidget(dxfShxFonts_);

    auto* geology = new QGroupBox(QStringLiteral("地质概况栏（不填则不绘此栏）"), this);
    auto* geologyLayout = new QVBoxLayout(geology);
    geology_ = new GeologyNotesEditor(this);
    geologyLayout->addWidget(geology_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setWordWrap(true);
    problem_->hide();
    fit_ = new QLabel(this);
    fit_->setObjectName(QStringLiteral("fit"));
    fit_->setWordWrap(true);
    fit_->hide();
    for (QComboBox* box : {paper_, scale_, exaggeration_})
        connect(box, &QComboBox::currentIndexChanged, this, &SheetSettingsDialog::checkFit);

    tablesAfter_ = named(new QCheckBox(QStringLiteral("打印和导出 PDF 时在图后附纵坡竖曲线表和逐桩设计高程表(&T)"), this),
                         "tablesAfter", QStringLiteral("图后附表"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet);
    layout->addWidget(bands);
    layout->addWidget(geology);
    layout->addWidget(tablesAfter_);
    layout->addWidget(fit_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    setSettings(SheetSettings{}, true);
}

void SheetSettingsDialog::setSettings(const SheetSettings& settings, bool tablesAfter)
{
    given_ = settings;
    selectData(paper_, int(settings.paper));
    selectData(scale_, settings.horizontalScale);
    selectData(exaggeration_, settings.exaggeration);
    overlap_->setValue(settings.overlap);
    projectName_->setText(QString::fromStdString(settings.projectName));
    drawingNumber_->setText(QString::fromStdString(settings.drawingNumber));
    horizontalBand_->setChecked(settings.horizontalBand);
    curvesInBand_->setChecked(settings.curvesInBand);
    fillCutSplit_->setChecked(settings.fillCutSplit);
    stationDecimals_->setChecked(settings.stationDecimals);
    dxfShxFonts_->setChecked(settings.dxfShxFonts);
    tablesAfter_->setChecked(tablesAfter);
    geology_->setNotes(settings.geology);
    problem_->hide();
    checkFit();
}

void SheetSettingsDialog::setFitCheck(std::function<QString(const SheetSettings&)> check)
{
    fitCheck_ = std::move(check);
    checkFit();
}

void SheetSettingsDialog::checkFit()
{
    const QString note = fitCheck_ ? fitCheck_(settings()) : QString();
    fit_->setText(note);
    fit_->setVisible(!note.isEmpty());
}

SheetSettings SheetSettingsDialog::settings() const
{
    SheetSettings settings = given_;
    settings.paper = SheetPaper(paper_->currentData().toInt());
    settings.horizontalScale = scale_->currentData().toDouble();
    settings.exaggeration = exaggeration_->currentData().toInt();
    settings.overlap = overlap_->value();
    settings.projectName = projectName_->text().trimmed().toStdString();
    settings.drawingNumber = drawingNumber_->text().trimmed().toStdString();
    settings.horizontalBand = horizontalBand_->isChecked();
    settings.curvesInBand = curvesInBand_->isChecked();
    settings.fillCutSplit = fillCutSplit_->isChecked();
    settings.stationDecimals = stationDecimals_->isChecked();
    settings.dxfShxFonts = dxfShxFonts_->isChecked();
    if (GeologyNotesEditor::Result geology = geology_->notes(); geology.problem.isEmpty())
        settings.geology = std::move(geology.notes);
    return settings;
}

void SheetSettingsDialog::accept()
{
    const QString problem = geology_->notes().problem;
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        QDialog::accept();
}

bool SheetSettingsDialog::tablesAfter() const
{
    return tablesAfter_->isChecked();
}

void restoreSheetPreferences(QSettings& settings, SheetSettings* sheet, bool* tablesAfter)
{
    const SheetSettings defaults;
    const int paper = settings.value(QStringLiteral("sheetPaper"), int(defaults.paper)).toInt();
    if (paper == int(SheetPaper::A4) || paper == int(SheetPaper::A3) || paper == int(SheetPaper::A1))
        sheet->paper = SheetPaper(paper);
    const double scale = settings.value(QStringLiteral("sheetScale"), defaults.horizontalScale).toDouble();
    if (isSheetScale(scale))
        sheet->horizontalScale = scale;
    const int exaggeration = settings.value(QStringLiteral("sheetExaggeration"), defaults.exaggeration).toInt();
    if (isSheetExaggeration(exaggeration))
        sheet->exaggeration = exaggeration;
    sheet->overlap = std::clamp(settings.value(QStringLiteral("sheetOverlap"), defaults.overlap).toDouble(), 0.0, kMaxSheetOverlap);
    sheet->horizontalBand = settings.value(QStringLiteral("sheetHorizontalBand"), defaults.horizontalBand).toBool();
    sheet->curvesInBand = settings.value(QStringLiteral("sheetCurvesInBand"), defaults.curvesInBand).toBool();
    sheet->fillCutSplit = settings.value(QStringLiteral("sheetFillCutSplit"), defaults.fillCutSplit).toBool();
    sheet->stationDecimals = settings.value(QStringLiteral("sheetStationDecimals"), defaults.stationDecimals).toBool();
    sheet->dxfShxFonts = settings.value(QStringLiteral("sheetDxfShxFonts"), defaults.dxfShxFonts).toBool();
    *tablesAfter = settings.value(QStringLiteral("sheetTablesAfter"), true).toBool();
}

void saveSheetPreferences(QSettings& settings, const SheetSettings& sheet, bool tablesAfter)
{
    settings.setValue(QStringLiteral("sheetPaper"), int(sheet.paper));
    settings.setValue(QStringLiteral("sheetScale"), sheet.horizontalScale);
    settings.setValue(QStringLiteral("sheetExaggeration"), sheet.exaggeration);
    settings.setValue(QStringLiteral("sheetOverlap"), sheet.overlap);
    settings.setValue(QStringLiteral("sheetHorizontalBand"), sheet.horizontalBand);
    settings.setValue(QStringLiteral("sheetCurvesInBand"), sheet.curvesInBand);
    settings.setValue(QStringLiteral("sheetFillCutSplit"), sheet.fillCutSplit);
    settings.setValue(QStringLiteral("sheetStationDecimals"), sheet.stationDecimals);
    settings.setValue(QStringLiteral("sheetDxfShxFonts"), sheet.dxfShxFonts);
    settings.setValue(QStringLiteral("sheetTablesAfter"), tablesAfter);
}

}  // namespace talvenor
