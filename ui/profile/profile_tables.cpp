#include "ui/profile/profile_tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calc/design_check.h"
#include "calc/setting_rules.h"
#include "calc/station_text.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/findings_model.h"
#include "ui/profile/station_table_model.h"
#include "ui/profile/steady_label.h"
#include "ui/profile/table_views.h"

namespace talvenor {
namespace {

const QString kBadInputStyle = QStringLiteral("background-color: rgb(255, 210, 210);");

// A table to read: its cells are copied, not edited, and Tab leaves it.
QTableView* readOnlyView(QWidget* parent, const QString& objectName, const QString& accessibleName,
                         QAbstractItemModel* model)
{
    QTableView* view = makeTableView(parent, accessibleName);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setTabKeyNavigation(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

void markInput(QWidget* input, const QString& problem)
{
    input->setStyleSheet(problem.isEmpty() ? QString() : kBadInputStyle);
    input->setToolTip(problem);
}

}  // namespace

ProfileTables::ProfileTables(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("tabs"));
    addTab(createStationTab(), QStringLiteral("逐桩高程表"));
    addTab(createCurveTab(), QStringLiteral("竖曲线表"));
    addTab(createCheckTab(), QStringLiteral("设计检查"));
    earthwork_ = new EarthworkTab(*stationModel_, this);
    earthwork_->setObjectName(QStringLiteral("earthworkTab"));
    addTab(earthwork_, QStringLiteral("土方估算"));
}

ProfileTables::~ProfileTables() = default;

QWidget* ProfileTables::createStationTab()
{
    auto* page = new QWidget(this);
    interval_ = new QComboBox(page);
    interval_->setObjectName(QStringLiteral("interval"));
    interval_->setAccessibleName(QStringLiteral("桩距(米)"));
    interval_->setEditable(true);
    interval_->setInsertPolicy(QComboBox::NoInsert);
    for (int step : {5, 10, 20, 25, 50, 100})
        interval_->addItem(QString::number(step));
    interval_->setCurrentText(QStringLiteral("20"));
    from_ = new QLineEdit(page);
    from_->setObjectName(QStringLiteral("rangeFrom"));
    from_->setAccessibleName(QStringLiteral("起始桩号"));
    from_->setPlaceholderText(QStringLiteral("起点"));
    to_ = new QLineEdit(page);
    to_->setObjectName(QStringLiteral("rangeTo"));
    to_->setAccessibleName(QStringLiteral("终止桩号"));
    to_->setPlaceholderText(QStringLiteral("终点"));
    stationStatus_ = new QLabel(page);
    stationStatus_->setObjectName(QStringLiteral("stationStatus"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(buddyLabel(QStringLiteral("桩距(&I)(m)："), interval_, page));
    bar->addWidget(interval_);
    bar->addSpacing(12);
    bar->addWidget(buddyLabel(QStringLiteral("范围 自(&R)："), from_, page));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(to_);
    bar->addSpacing(12);
    bar->addWidget(stationStatus_);
    bar->addStretch(1);

    stationModel_ = new StationTableModel(this);
    stationView_ = readOnlyView(page, QStringLiteral("stationView"), QStringLiteral("逐桩高程表"), stationModel_);
    stationView_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(stationView_);

    connect(interval_, &QComboBox::currentTextChanged, this, &ProfileTables::setStationInterval);
    auto rangeEdited = [this] { setStationRange(from_->text(), to_->text()); };
    connect(from_, &QLineEdit::textChanged, this, rangeEdited);
    connect(to_, &QLineEdit::textChanged, this, rangeEdited);
    return page;
}

QWidget* ProfileTables::createCurveTab()
{
    curveModel_ = new CurveTableModel(this);
    curveView_ = readOnlyView(this, QStringLiteral("curveView"), QStringLiteral("竖曲线表"), curveModel_);
    connect(curveView_, &QTableView::activated, this,
            [this](const QModelIndex& index) { emit pointActivated(index.row()); });
    return curveView_;
}

QWidget* ProfileTables::createCheckTab()
{
    auto* page = new QWidget(this);
    speed_ = new QComboBox(page);
    speed_->setObjectName(QStringLiteral("designSpeed"));
    speed_->setAccessibleName(QStringLiteral("设计速度"));
    for (const DesignSpeedLimits& limits : designSpeedTable())
        speed_->addItem(QStringLiteral("%1 km/h").arg(limits.speedKmh), limits.speedKmh);
    checkSummary_ = new QLabel(page);
    checkSummary_->setObjectName(QStringLiteral("checkSummary"));
    findingsModel_ = new FindingsModel(this);
    findingsView_ = readOnlyView(page, QStringLiteral("findings"), QStringLiteral("设计检查结果"), findingsModel_);
    findingsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findingsView_->setColumnWidth(0, 96);
    findingsView_->setColumnWidth(1, 150);
    findingsView_->horizontalHeader()->setStretchLastSection(true);
    // Double-click, or Enter on a finding, selects its point.
    connect(findingsView_, &QTableView::activated, this,
            [this](const QModelIndex& index) { emit pointActivated(findingsModel_->pointOf(index.row())); });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this] {
        refreshChecks();
        emit designSpeedChanged(designSpeed());
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(buddyLabel(QStringLiteral("设计速度(&S)："), speed_, page));
    bar->addWidget(speed_);
    bar->addSpacing(12);
    bar->addWidget(checkSummary_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(findingsView_);
    return page;
}

QList<QTableView*> ProfileTables::views() const
{
    return {stationView_, curveView_, findingsView_, earthwork_->view()};
}

void ProfileTables::setAlignment(std::shared_ptr<const VerticalAlignment> alignment, const VerticalAlignment* before)
{
    alignment_ = std::move(alignment);
    curveModel_->setAlignment(alignment_);
    refreshStationTable(before);
    refreshChecks();
}

void ProfileTables::setGround(const GroundLine& ground)
{
    ground_ = ground;
    refreshStationTable();
    refreshChecks();  // the drainage check reads the ground line
}

void ProfileTables::setRouteFeatures(const RouteFeatures& features)
{
    features_ = features;
    refreshChecks();
}

void ProfileTables::setStationInterval(const QString& text)
{
    if (interval_->currentText() != text)
        interval_->setCurrentText(text);
    const auto value = parseNumber(text.toStdString());
    if (const std::string rule = stationIntervalRule(value.value_or(0)); !value || !rule.empty()) {
        markInput(interval_, QStringLiteral("桩距") + QString::fromStdString(rule));
        return;
    }
    markInput(interval_, {});
    if (stationOptions_.interval == *value)
        return;
    stationOptions_.interval = *value;
    refreshStationTable();
    emit stationIntervalChanged(*value);
}

QString ProfileTables::stationIntervalText() const { return interval_->currentText(); }

void ProfileTables::setStationRange(const QString& from, const QString& to)
{
    if (from_->text() != from)
        from_->setText(from);
    if (to_->text() != to)
        to_->setText(to);
    auto read = [](QLineEdit* edit, std::optional<double>& target) {
        const QString text = edit->text().trimmed();
        const auto value = text.isEmpty() ? std::optional<double>() : parseStation(text.toStdString());
        const bool ok = text.isEmpty() || value;
        markInput(edit, ok ? QString() : QStringLiteral("桩号应为米数或 K 表示，如 K1+200"));
        if (ok)
            target = value;
        return ok;
    };
    const bool fromOk = read(from_, stationOptions_.from);
    const bool toOk = read(to_, stationOptions_.to);
    if (fromOk && toOk)
        refreshStationTable();
}

void ProfileTables::refreshStationTable(const VerticalAlignment* before)
{
    StationTableUpdate update = stationRefresh_.update(stationModel_->rows(), stationModel_->withGround(),
                                                       alignment_.get(), before, stationOptions_, &ground_);
    // The figures of the rows shown are worked out from the alignment shown.
    auto figures = [this] { return std::make_shared<const ProfileFigures>(alignment_, ground_); };
    switch (update.kind) {
    case StationTableUpdate::Kind::Clear:
        stationModel_->setRows({}, nullptr);
        setSteadyText(*stationStatus_, {});
        earthwork_->stationRowsRebuilt();
        break;
    case StationTableUpdate::Kind::Refuse:
        setSteadyText(*stationStatus_, QString::fromStdString(update.status));
        break;
    case StationTableUpdate::Kind::Splice:
        if (update.splice.removeCount > 0 || !update.splice.rows.empty()) {
            const std::shared_ptr<const ProfileFigures> spliced = figures();
            earthwork_->applyStationSplice(update.splice, *spliced);
            stationModel_->spliceRows(update.splice.first, update.splice.removeCount, std::move(update.splice.rows),
                                      spliced);
        }
        setSteadyText(*stationStatus_, QString::fromStdString(update.status));
        break;
    case StationTableUpdate::Kind::Rebuild:
        stationModel_->setRows(std::move(update.rows), figures());
        setSteadyText(*stationStatus_, QString::fromStdString(update.status));
        earthwork_->stationRowsRebuilt();
        break;
    }
}

void ProfileTables::setDesignSpeed(int kmh)
{
    speed_->setCurrentIndex(speed_->findData(kmh));
}

int ProfileTables::designSpeed() const
{
    return speed_->currentIndex() < 0 ? 0 : speed_->currentData().toInt();
}

void ProfileTables::refreshChecks()
{
    const int speed = designSpeed();
    if (!alignment_ || speed == 0) {
        findings_.clear();
        findingsModel_->setFindings({}, nullptr);
        checkSummary_->clear();
        emit checked();
        return;
    }
    findings_ = checkDesign(*alignment_, speed, features_, ground_.empty() ? nullptr : &ground_);
    const std::size_t count = findings_.size();
    findingsModel_->setFindings(findings_, alignment_.get());
    checkSummary_->setText(count == 0 ? QStringLiteral("设计速度 %1 km/h：各项均符合一般值").arg(speed)
                                      : QStringLiteral("设计速度 %1 km/h：%2 处问题").arg(speed).arg(count));
    emit checked();
}

}  // namespace talvenor
