#include "ui/profile/grade_line_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calc/chain_breaks.h"
#include "calc/optimiser/grade_line_part.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QLineEdit* figureField(QFormLayout* form, const QString& label, const char* name, double value)
{
    auto* edit = new QLineEdit(shortest(value));
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(label, edit);
    return edit;
}

}  // namespace

GradeLineDialog::GradeLineDialog(const GradeLineOptions& start, const VerticalAlignment* current,
                                 const Stationing& stationing, QWidget* parent)
    : QDialog(parent), current_(current), stationing_(stationing), options_(start)
{
    setWindowTitle(QStringLiteral("自动拉坡"));
    auto* costs = new QGroupBox(QStringLiteral("单价"));
    auto* costForm = new QFormLayout(costs);
    const EarthworkCosts& c = start.costs;
    cut_ = figureField(costForm, QStringLiteral("挖方（元/m³）"), "cut", c.cut);
    fill_ = figureField(costForm, QStringLiteral("填方（元/m³）"), "fill", c.fill);
    haul_ = figureField(costForm, QStringLiteral("超运距运费（元/m³·km）"), "haul", c.haul);
    freeHaul_ = figureField(costForm, QStringLiteral("免费运距（m）"), "freeHaul", c.freeHaul);
    borrow_ = figureField(costForm, QStringLiteral("借方（元/m³）"), "borrow", c.borrow);
    waste_ = figureField(costForm, QStringLiteral("弃方（元/m³）"), "waste", c.waste);
    factor_ = figureField(costForm, QStringLiteral("土方换算系数"), "cutPerFill", c.cutPerFill);

    auto* steps = new QGroupBox(QStringLiteral("取整"));
    auto* stepForm = new QFormLayout(steps);
    gradeStep_ = figureField(stepForm, QStringLiteral("纵坡步长（%）"), "gradeStep", start.steps.gradePercent);
    radiusStep_ = figureField(stepForm, QStringLiteral("半径步长（m）"), "radiusStep", start.steps.radius);
    stationStep_ = figureField(stepForm, QStringLiteral("变坡点桩号步长（m）"), "stationStep", start.steps.station);

    auto* part = new QGroupBox(QStringLiteral("范围"));
    auto* partLayout = new QVBoxLayout(part);
    whole_ = new QRadioButton(QStringLiteral("全线"));
    whole_->setObjectName(QStringLiteral("whole"));
    between_ = new QRadioButton(QStringLiteral("桩号之间（其余不变）"));
    between_->setObjectName(QStringLiteral("between"));
    from_ = new QLineEdit(start.from ? QString::fromStdString(stationing.text(*start.from)) : QString());
    from_->setObjectName(QStringLiteral("from"));
    to_ = new QLineEdit(start.to ? QString::fromStdString(stationing.text(*start.to)) : QString());
    to_->setObjectName(QStringLiteral("to"));
    auto* range = new QHBoxLayout;
    range->addWidget(between_);
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("至")));
    range->addWidget(to_);
    partLayout->addWidget(whole_);
    partLayout->addLayout(range);
    (start.from ? between_ : whole_)->setChecked(true);
    auto enableRange = [this] {
        from_->setEnabled(between_->isChecked());
        to_->setEnabled(between_->isChecked());
    };
    connect(between_, &QRadioButton::toggled, this, enableRange);
    enableRange();
    if (!current_) {
        between_->setEnabled(false);
        between_->setToolTip(QStringLiteral("尚无设计线，只能全线拉坡"));
    }

    auto* points = new QGroupBox(QStringLiteral("变坡点"));
    auto* pointsLayout = new QVBoxLayout(points);
    movePoints_ = new QRadioButton(QStringLiteral("重新选择变坡点位置"));
    movePoints_->setObjectName(QStringLiteral("movePoints"));
    keepStations_ = new QRadioButton(QStringLiteral("保持现有变坡点桩号，只调整高程"));
    keepStations_->setObjectName(QStringLiteral("keepStations"));
    pointsLayout->addWidget(movePoints_);
    pointsLayout->addWidget(keepStations_);
    (start.keepStations && current_ ? keepStations_ : movePoints_)->setChecked(true);
    keepStations_->setEnabled(current_ != nullptr);

    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("计算"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GradeLineDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GradeLineDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(costs);
    auto* right = new QVBoxLayout;
    right->addWidget(steps);
    right->addWidget(part);
    right->addWidget(points);
    columns->addLayout(right);
    layout->addLayout(columns);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

std::optional<GradeLineOptions> GradeLineDialog::read(QString* problem) const
{
    GradeLineOptions o = options_;
    auto figure = [&](QLineEdit* edit, const QString& name, double& target) {
        const std::optional<double> value = parseNumber(edit->text().trimmed().toStdString());
        if (!value) {
            *problem = QStringLiteral("%1“%2”不是数字").arg(name, edit->text().trimmed());
            return false;
        }
        target = *value;
        return true;
    };
    EarthworkCosts& c = o.costs;
    if (!figure(cut_, QStringLiteral("挖方单价"), c.cut) || !figure(fill_, QStringLiteral("填方单价"), c.fill)
        || !figure(haul_, QStringLiteral("超运距运费"), c.haul) || !figure(freeHaul_, QStringLiteral("免费运距"), c.freeHaul)
        || !figure(borrow_, QStringLiteral("借方单价"), c.borrow) || !figure(waste_, QStringLiteral("弃方单价"), c.waste)
        || !figure(factor_, QStringLiteral("土方换算系数"), c.cutPerFill))
        return std::nullopt;
    if (const std::optional<std::string> bad = earthworkCostsProblem(c)) {
        *problem = QString::fromStdString(*bad);
        return std::nullopt;
    }
    struct Step {
        QLineEdit* edit;
        QString name;
        double* target;
        double least, most;
    };
    for (const Step& s : {Step{gradeStep_, QStringLiteral("纵坡步长"), &o.steps.gradePercent, 0.001, 1},
                          Step{radiusStep_, QStringLiteral("半径步长"), &o.steps.radius, 1, 1000},
                          Step{stationStep_, QStringLiteral("变坡点桩号步长"), &o.steps.station, 1, 100}}) {
        if (!figure(s.edit, s.name, *s.target))
            return std::nullopt;
        if (!(*s.target >= s.least && *s.target <= s.most)) {
            *problem = QStringLiteral("%1 %2 应在 %3 至 %4 之间")
                           .arg(s.name, s.edit->text().trimmed(), shortest(s.least), shortest(s.most));
            return std::nullopt;
        }
    }
    o.keepStations = keepStations_->isChecked();
    o.from.reset();
    o.to.reset();
    if (between_->isChecked()) {
        for (auto [edit, name, target] : {std::tuple{from_, QStringLiteral("起点桩号"), &o.from},
                                          std::tuple{to_, QStringLiteral("终点桩号"), &o.to}}) {
            const Stationing::Reading reading = stationing_.read(edit->text().trimmed().toStdString());
            if (!reading.continuous) {
                *problem = QStringLiteral("%1“%2”：%3")
                               .arg(name, edit->text().trimmed(), QString::fromStdString(reading.problem));
                return std::nullopt;
            }
            if (const std::string end = partEndProblem(*current_, *reading.continuous, stationing_); !end.empty()) {
                *problem = QStringLiteral("%1：%2").arg(name, QString::fromStdString(end));
                return std::nullopt;
            }
            *target = reading.continuous;
        }
        if (!(*o.to > *o.from)) {
            *problem = QStringLiteral("终点桩号须大于起点桩号");
            return std::nullopt;
        }
    }
    return o;
}

void GradeLineDialog::accept()
{
    QString problem;
    if (const std::optional<GradeLineOptions> read = this->read(&problem)) {
        options_ = *read;
        problem_->hide();
        QDialog::accept();
        return;
    }
    problem_->setText(problem);
    problem_->show();
}

}  // namespace talvenor
