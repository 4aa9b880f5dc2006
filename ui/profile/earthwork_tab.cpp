#include "ui/profile/earthwork_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "calc/setting_rules.h"
#include "calc/station_text.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/table_views.h"

namespace talvenor {
namespace {

const QString kBadInputStyle = QStringLiteral("background-color: rgb(255, 210, 210);");

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QLineEdit* shapeField(QWidget* parent, const QString& objectName, const QString& accessibleName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 16);
    return edit;
}

// The value of a field that its rule (calc/setting_rules.h) allows, or
// nothing with the rule in the field's tip.
std::optional<double> readField(QLineEdit* edit, std::string (*rule)(double))
{
    const auto value = parseNumber(edit->text().toStdString());
    const std::string allowed = rule(value.value_or(std::nan("")));
    const bool ok = value && allowed.empty();
    edit->setStyleSheet(ok ? QString() : kBadInputStyle);
    edit->setToolTip(ok ? QString() : QString::fromStdString(allowed));
    return ok ? value : std::nullopt;
}

}  // namespace

EarthworkTab::EarthworkTab(JobDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    width_ = shapeField(this, QStringLiteral("roadbedWidth"), QStringLiteral("路基宽 B(米)"));
    fillSlope_ = shapeField(this, QStringLiteral("fillSlope"), QStringLiteral("填方边坡 1:m"));
    cutSlope_ = shapeField(this, QStringLiteral("cutSlope"), QStringLiteral("挖方边坡 1:n"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(buddyLabel(QStringLiteral("路基宽 B(&W)(m)："), width_, this));
    bar->addWidget(width_);
    bar->addSpacing(12);
    bar->addWidget(buddyLabel(QStringLiteral("填方边坡(&M) 1:"), fillSlope_, this));
    bar->addWidget(fillSlope_);
    bar->addSpacing(12);
    bar->addWidget(buddyLabel(QStringLiteral("挖方边坡(&N) 1:"), cutSlope_, this));
    bar->addWidget(cutSlope_);
    bar->addStretch(1);

    model_ = new EarthworkTableModel(this);
    view_ = makeTableView(this, QStringLiteral("土方估算表"));
    view_->setObjectName(QStringLiteral("earthworkView"));
    view_->setModel(model_);
    view_->setTabKeyNavigation(false);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);

    auto* note = new QLabel(QString::fromUtf8(kEarthworkEstimateNote.data(), qsizetype(kEarthworkEstimateNote.size())), this);
    note->setObjectName(QStringLiteral("earthworkNote"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_);
    layout->addWidget(note);

    showSolution(document_.solution());
    for (QLineEdit* edit : {width_, fillSlope_, cutSlope_})
        connect(edit, &QLineEdit::textChanged, this, &EarthworkTab::readShape);
}

EarthworkTab::~EarthworkTab() = default;

void EarthworkTab::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    model_->showSolution(solution);
    const bool newShape = !solution_ || solution_->settings.earthwork != solution->settings.earthwork;
    solution_ = solution;
    if (!newShape)
        return;
    const EarthworkTemplate& shape = solution->settings.earthwork;
    showing_ = true;
    for (auto [edit, value] : {std::pair{width_, shape.roadbedWidth}, std::pair{fillSlope_, shape.fillSlope},
                               std::pair{cutSlope_, shape.cutSlope}}) {
        if (parseNumber(edit->text().toStdString()) != value)
            edit->setText(shortest(value));
        readField(edit, edit == width_ ? roadbedWidthRule : sideSlopeRule);
    }
    showing_ = false;
}

void EarthworkTab::setShapeTexts(const QString& width, const QString& fillSlope, const QString& cutSlope)
{
    width_->setText(width);
    fillSlope_->setText(fillSlope);
    cutSlope_->setText(cutSlope);
}

void EarthworkTab::readShape()
{
    if (showing_)
        return;
    const auto width = readField(width_, roadbedWidthRule);
    const auto fill = readField(fillSlope_, sideSlopeRule);
    const auto cut = readField(cutSlope_, sideSlopeRule);
    JobSettings settings = document_.job().settings;
    if (width)
        settings.earthwork.roadbedWidth = *width;
    if (fill)
        settings.earthwork.fillSlope = *fill;
    if (cut)
        settings.earthwork.cutSlope = *cut;
    document_.setSettings(QStringLiteral("修改土方横断面"), settings);
}

}  // namespace talvenor
