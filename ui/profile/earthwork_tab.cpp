#include "ui/profile/earthwork_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "calc/setting_rules.h"
#include "calc/station_text.h"
#include "calc/optimiser/grade_line_part.h"
#include "ui/profile/earthwork_table_model.h"
#include "ui/profile/mass_haul_view.h"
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

    computeHaul_ = new QPushButton(QStringLiteral("土方调配"), this);
    computeHaul_->setObjectName(QStringLiteral("massHaulButton"));
    computeHaul_->setToolTip(QStringLiteral("按自动拉坡的单价计算现设计的土方调配、土方累积曲线与土石方数量表"));
    exportQuantities_ = new QPushButton(QStringLiteral("导出土石方数量表…"), this);
    exportQuantities_->setObjectName(QStringLiteral("exportQuantitiesButton"));
    exportQuantities_->setEnabled(false);
    massHaul_ = new MassHaulView(this);
    quantities_ = new QTableWidget(this);
    quantities_->setObjectName(QStringLiteral("quantityTable"));
    quantities_->setAccessibleName(QStringLiteral("土石方数量表"));
    quantities_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* haulBar = new QHBoxLayout;
    haulBar->addWidget(computeHaul_);
    haulBar->addWidget(exportQuantities_);
    haulBar->addStretch(1);
    auto* haulPane = new QWidget(this);
    auto* haulLayout = new QVBoxLayout(haulPane);
    haulLayout->setContentsMargins(0, 0, 0, 0);
    haulLayout->addLayout(haulBar);
    auto* haulSplit = new QSplitter(Qt::Horizontal, haulPane);
    haulSplit->addWidget(massHaul_);
    haulSplit->addWidget(quantities_);
    haulSplit->setStretchFactor(0, 3);
    haulSplit->setStretchFactor(1, 2);
    haulLayout->addWidget(haulSplit, 1);
    auto* estimatePane = new QWidget(this);
    auto* estimateLayout = new QVBoxLayout(estimatePane);
    estimateLayout->setContentsMargins(0, 0, 0, 0);
    estimateLayout->addWidget(view_);
    estimateLayout->addWidget(note);
    // Side by side, so that the tab asks for no more height than the table.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("earthworkSplitter"));
    split->addWidget(estimatePane);
    split->addWidget(haulPane);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    showSolution(document_.solution());
    for (QLineEdit* edit : {width_, fillSlope_, cutSlope_})
        connect(edit, &QLineEdit::textChanged, this, &EarthworkTab::readShape);
}

EarthworkTab::~EarthworkTab() = default;

void EarthworkTab::showEarthwork(const std::optional<DesignEarthwork>& current,
                                 const std::optional<DesignEarthwork>& proposal, const Stationing& stationing)
{
    massHaul_->setDiagrams(current ? std::optional(current->massHaul) : std::nullopt,
                           proposal ? std::optional(proposal->massHaul) : std::nullopt, stationing);
    quantityTable_ = current ? current->table : ReportTable{};
    quantities_->clear();
    quantities_->setColumnCount(int(quantityTable_.header.size()));
    quantities_->setRowCount(int(quantityTable_.rows.size()));
    QStringList header;
    for (const std::string& h : quantityTable_.header)
        header << QString::fromStdString(h);
    quantities_->setHorizontalHeaderLabels(header);
    for (std::size_t r = 0; r < quantityTable_.rows.size(); ++r) {
        for (std::size_t c = 0; c < quantityTable_.rows[r].size(); ++c) {
            const ReportCell& cell = quantityTable_.rows[r][c];
            QString text;
            if (const auto* f = std::get_if<Fixed3>(&cell))
                text = QString::fromStdString(f->text());
            else if (const auto* t = std::get_if<std::string>(&cell))
                text = QString::fromStdString(*t);
            auto* item = new QTableWidgetItem(text);
            if (std::holds_alternative<Fixed3>(cell))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            quantities_->setItem(int(r), int(c), item);
        }
    }
    exportQuantities_->setEnabled(!quantityTable_.rows.empty());
}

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
