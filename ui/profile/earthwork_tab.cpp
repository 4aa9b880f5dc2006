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
#include "ui/profile/station_table_model.h"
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

EarthworkTab::EarthworkTab(const StationTableModel& stations, QWidget* parent) : QWidget(parent), stations_(stations)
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

    setShape(shape_);
    for (QLineEdit* edit : {width_, fillSlope_, cutSlope_})
        connect(edit, &QLineEdit::textChanged, this, [this] { readShape(true); });
    connect(model_, &EarthworkTableModel::totalsChanged, this, &EarthworkTab::totalsChanged);
}

EarthworkTab::~EarthworkTab() = default;

void EarthworkTab::setShape(const EarthworkTemplate& shape)
{
    showing_ = true;
    width_->setText(shortest(shape.roadbedWidth));
    fillSlope_->setText(shortest(shape.fillSlope));
    cutSlope_->setText(shortest(shape.cutSlope));
    showing_ = false;
    readShape(false);
}

void EarthworkTab::setShapeTexts(const QString& width, const QString& fillSlope, const QString& cutSlope)
{
    width_->setText(width);
    fillSlope_->setText(fillSlope);
    cutSlope_->setText(cutSlope);
}

void EarthworkTab::readShape(bool typed)
{
    if (showing_)
        return;
    const auto width = readField(width_, roadbedWidthRule);
    const auto fill = readField(fillSlope_, sideSlopeRule);
    const auto cut = readField(cutSlope_, sideSlopeRule);
    EarthworkTemplate shape = shape_;
    if (width)
        shape.roadbedWidth = *width;
    if (fill)
        shape.fillSlope = *fill;
    if (cut)
        shape.cutSlope = *cut;
    const bool changed = shape != model_->estimate().shape() || shape != shape_;
    shape_ = shape;
    if (!changed)
        return;
    stationRowsRebuilt();
    if (typed)
        emit shapeEdited(shape_);
}

void EarthworkTab::stationRowsRebuilt()
{
    const ProfileFigures* figures = stations_.figures();
    model_->setEstimate(figures ? EarthworkEstimate(*figures, stations_.rows(), shape_) : EarthworkEstimate());
}

void EarthworkTab::applyStationSplice(const StationRowsSplice& splice, const ProfileFigures& figures)
{
    model_->applyStationSplice(splice, figures);
}

QString EarthworkTab::totalsText() const
{
    if (!stations_.withGround() || stations_.rows().empty())
        return QStringLiteral("土方估算：没有地面线");
    const EarthworkEstimate& e = model_->estimate();
    const Fixed3 balance = e.balanceFigure();
    return QStringLiteral("土方估算：填方 %1 m³  挖方 %2 m³  填挖差 %3%4 m³%5")
        .arg(QString::fromStdString(e.fillTotalFigure().text()), QString::fromStdString(e.cutTotalFigure().text()),
             balance > Fixed3() ? QStringLiteral("+") : QString(), QString::fromStdString(balance.text()),
             e.hasGaps() ? QStringLiteral("（不含无地面线区段）") : QString());
}

}  // namespace talvenor
