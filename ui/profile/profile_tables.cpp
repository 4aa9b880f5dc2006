#include "ui/profile/profile_tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QLocale>

#include "calc/design_check.h"
#include "calc/setting_rules.h"
#include "calc/station_text.h"
#include "ui/profile/curve_table_model.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/findings_model.h"
#include "ui/profile/job_document.h"
#include "ui/profile/station_entry.h"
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

ProfileTables::ProfileTables(JobDocument& document, QWidget* parent) : QTabWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("tabs"));
    addTab(createStationTab(), QStringLiteral("逐桩高程表"));
    addTab(createCurveTab(), QStringLiteral("竖曲线表"));
    addTab(createCheckTab(), QStringLiteral("设计检查"));
    earthwork_ = new EarthworkTab(document_, this);
    earthwork_->setObjectName(QStringLiteral("earthworkTab"));
    addTab(earthwork_, QStringLiteral("土方估算"));
    showSolution(document_.solution());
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
    continuous_ = new QCheckBox(QStringLiteral("连续里程(&C)"), page);
    continuous_->setObjectName(QStringLiteral("continuousColumn"));
    continuous_->setToolTip(QStringLiteral("在断链后的桩号旁另列一列自起点连续计算的里程"));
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
    bar->addWidget(continuous_);
    bar->addSpacing(12);
    bar->addWidget(stationStatus_);
    bar->addStretch(1);

    stationModel_ = new StationTableModel(this);
    stationView_ = readOnlyView(page, QStringLiteral("stationView"), QStringLiteral("逐桩高程表"), stationModel_);
    stationView_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(stationView_);

    connect(interval_, &QComboBox::currentTextChanged, this, &ProfileTables::takeInterval);
    connect(from_, &QLineEdit::textChanged, this, &ProfileTables::takeRange);
    connect(to_, &QLineEdit::textChanged, this, &ProfileTables::takeRange);
    connect(continuous_, &QCheckBox::toggled, this, &ProfileTables::takeContinuousColumn);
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
            [this](const QModelIndex& index) {
                if (const int jd = findingsModel_->intersectionOf(index.row()); jd >= 0)
                    emit intersectionActivated(jd);
                else
                    emit pointActivated(findingsModel_->pointOf(index.row()));
            });
    connect(speed_, &QComboBox::currentIndexChanged, this, &ProfileTables::takeSpeed);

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

void ProfileTables::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    const bool newSettings = !solution_ || solution_->settings != solution->settings
                             || solution_->chainBreaks != solution->chainBreaks;
    solution_ = solution;
    stationModel_->showSolution(solution);
    curveModel_->showSolution(solution);
    findingsModel_->showSolution(solution);
    earthwork_->showSolution(solution);
    setSteadyText(*stationStatus_, QString::fromStdString(solution->stationStatus));
    markInput(from_, {});
    markInput(to_, {});
    if (newSettings)
        showSettings(solution->settings);
    const int speed = solution->settings.designSpeed;
    const std::size_t count = solution->findings.size();
    if (!solution->shown)
        checkSummary_->clear();
    else
        checkSummary_->setText(count == 0 ? QStringLiteral("设计速度 %1 km/h：各项均符合一般值").arg(speed)
                                          : QStringLiteral("设计速度 %1 km/h：%2 处问题").arg(speed).arg(count));
}

// The job's settings in the controls, leaving alone a text being typed that
// reads as they are.
void ProfileTables::showSettings(const JobSettings& settings)
{
    showing_ = true;
    if (parseNumber(interval_->currentText().toStdString()) != settings.stationInterval)
        interval_->setCurrentText(QString::number(settings.stationInterval, 'g', QLocale::FloatingPointShortest));
    markInput(interval_, {});
    const Stationing& stationing = solution_->stationing;
    for (auto [edit, value] : {std::pair{from_, settings.stationTable.from}, std::pair{to_, settings.stationTable.to}}) {
        const QString text = edit->text().trimmed();
        const std::optional<double> shown = text.isEmpty() ? std::nullopt : stationing.read(text.toStdString()).continuous;
        if (shown != value)
            edit->setText(value ? stationEditText(stationing, *value) : QString());
    }
    speed_->setCurrentIndex(speed_->findData(settings.designSpeed));
    continuous_->setChecked(settings.stationTable.continuousColumn);
    showing_ = false;
}

void ProfileTables::setStationInterval(const QString& text)
{
    if (interval_->currentText() != text)
        interval_->setCurrentText(text);
    else
        takeInterval();
}

QString ProfileTables::stationIntervalText() const { return interval_->currentText(); }

void ProfileTables::setStationRange(const QString& from, const QString& to)
{
    if (from_->text() != from)
        from_->setText(from);
    if (to_->text() != to)
        to_->setText(to);
}

void ProfileTables::setDesignSpeed(int kmh) { speed_->setCurrentIndex(speed_->findData(kmh)); }

void ProfileTables::takeInterval()
{
    if (showing_)
        return;
    const auto value = parseNumber(interval_->currentText().toStdString());
    if (const std::string rule = stationIntervalRule(value.value_or(0)); !value || !rule.empty()) {
        markInput(interval_, QStringLiteral("桩距") + QString::fromStdString(rule));
        return;
    }
    markInput(interval_, {});
    JobSettings settings = document_.job().settings;
    settings.stationInterval = *value;
    document_.setSettings(QStringLiteral("修改桩距"), settings);
}

void ProfileTables::takeRange()
{
    if (showing_)
        return;
    const Stationing& stationing = solution_->stationing;
    bool ok = true;
    JobSettings settings = document_.job().settings;
    for (auto [edit, target] :
         {std::pair{from_, &settings.stationTable.from}, std::pair{to_, &settings.stationTable.to}}) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty()) {
            markInput(edit, {});
            target->reset();
            continue;
        }
        const Stationing::Reading reading = stationing.read(text.toStdString());
        markInput(edit, reading.continuous ? QString() : QString::fromStdString(reading.problem));
        ok = ok && reading.continuous;
        if (reading.continuous)
            *target = reading.continuous;
    }
    if (ok)
        document_.setSettings(QStringLiteral("修改逐桩表范围"), settings);
}

void ProfileTables::takeContinuousColumn(bool shown)
{
    if (showing_)
        return;
    JobSettings settings = document_.job().settings;
    settings.stationTable.continuousColumn = shown;
    document_.setSettings(shown ? QStringLiteral("列出连续里程") : QStringLiteral("不列连续里程"), settings);
}

void ProfileTables::takeSpeed()
{
    if (showing_ || speed_->currentIndex() < 0)
        return;
    JobSettings settings = document_.job().settings;
    settings.designSpeed = speed_->currentData().toInt();
    document_.setSettings(QStringLiteral("修改设计速度"), settings);
}

}  // namespace talvenor
