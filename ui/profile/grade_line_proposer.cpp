#include "ui/profile/grade_line_proposer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "calc/station_text.h"
#include "ui/background_tasks.h"
#include "ui/dialogs.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_view.h"

namespace talvenor {
namespace {

QString figure(double value) { return QString::fromStdString(formatFixed3(value)); }

QString quantitiesText(const EarthworkQuantities& q)
{
    return QStringLiteral("造价 %1 元；挖 %2、填 %3、利用 %4、借 %5、弃 %6 m³；超运距运量 %7 m³·km")
        .arg(figure(q.cost()), figure(q.cutTotal), figure(q.fillTotal), figure(q.usedTotal), figure(q.borrowTotal),
             figure(q.wasteTotal), figure(q.overhaul));
}

}  // namespace

QString proposalSummary(const GradeLineOutcome& outcome)
{
    const GradeLineProposal& p = *outcome.result.proposal;
    const double cost = p.earthwork.cost();
    QString text = QStringLiteral("方案：%1；下界 %2 元").arg(quantitiesText(p.earthwork), figure(p.lowerBound));
    if (p.lowerBound > 0)
        text += QStringLiteral("（方案高出下界 %1%）").arg(figure((cost - p.lowerBound) / p.lowerBound * 100));
    text += QStringLiteral("。");
    if (outcome.current) {
        const double current = outcome.current->cost();
        text += QStringLiteral("\n现设计：%1").arg(quantitiesText(*outcome.current));
        if (current > 0)
            text += QStringLiteral("；方案比现设计%1 %2 元（%3%）")
                        .arg(cost <= current ? QStringLiteral("节省") : QStringLiteral("多花"),
                             figure(std::abs(current - cost)), figure(std::abs(current - cost) / current * 100));
        text += QStringLiteral("（同一范围、桩距与单价）。");
    }
    for (const std::string& note : p.notes)
        text += QStringLiteral("\n") + QString::fromStdString(note);
    return text;
}

GradeLineProposer::GradeLineProposer(JobDocument& document, BackgroundTasks& tasks, ProfileView& view,
                                     MessageBox& messages, QObject* parent)
    : QObject(parent), document_(document), tasks_(tasks), view_(view), messages_(messages)
{
    bar_ = new QWidget;
    bar_->setObjectName(QStringLiteral("gradeLineProposal"));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("gradeLineSummary"));
    summary_->setWordWrap(true);
    summary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    accept_ = new QPushButton(QStringLiteral("接受"));
    accept_->setObjectName(QStringLiteral("acceptProposal"));
    discard_ = new QPushButton(QStringLiteral("放弃"));
    discard_->setObjectName(QStringLiteral("discardProposal"));
    auto* layout = new QHBoxLayout(bar_);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* caption = new QLabel(QStringLiteral("自动拉坡方案（橙色虚线）："));
    layout->addWidget(caption);
    layout->addWidget(summary_, 1);
    layout->addWidget(accept_);
    layout->addWidget(discard_);
    bar_->hide();
    connect(accept_, &QPushButton::clicked, this, &GradeLineProposer::accept);
    connect(discard_, &QPushButton::clicked, this, &GradeLineProposer::discard);
    connect(&document_, &JobDocument::solutionChanged, this, [this](const auto&, const SolutionUpdate& update) {
        if (proposal_ && !accepting_ && (update.reset || update.change.points || update.change.ground))
            discard();
    });
}

void GradeLineProposer::run(const GradeLineOptions& options)
{
    options_ = options;
    discard();
    const std::shared_ptr<const JobSolution> solution = document_.solution();
    std::shared_ptr<const VerticalAlignment> current = solution->alignment;
    auto request = jobGradeLineRequest(document_.job(), current.get(), options);
    if (auto* refusal = std::get_if<std::string>(&request)) {
        messages_.showError(QString::fromStdString(*refusal));
        emit finished(false);
        return;
    }
    tasks_.start<GradeLineOutcome>(
        QStringLiteral("自动拉坡"),
        [request = std::get<GradeLineRequest>(std::move(request)), current](const Cancellation& cancellation) {
            OptimiserControl control;
            control.cancelled = [&cancellation] { return cancellation.cancelled(); };
            return proposeForJob(request, current.get(), control);
        },
        [this](GradeLineOutcome& outcome) { show(outcome); },
        [this] {
            messages_.showError(QStringLiteral("自动拉坡失败：内存不足。"));
            emit finished(false);
        });
}

void GradeLineProposer::show(GradeLineOutcome& outcome)
{
    if (outcome.result.status == GradeLineResult::Status::Cancelled) {
        emit finished(false);
        return;
    }
    if (!outcome.result.proposal) {
        const QString what = outcome.result.status == GradeLineResult::Status::Infeasible
            ? QStringLiteral("找不到满足全部规定与控制的纵断面：")
            : QStringLiteral("自动拉坡未能给出方案：");
        messages_.showError(what + QString::fromStdString(outcome.result.reason));
        emit finished(false);
        return;
    }
    auto built = VerticalAlignment::build(outcome.points);
    if (auto* problems = std::get_if<std::vector<AlignmentProblem>>(&built)) {
        messages_.showError(QStringLiteral("方案接入现设计时无效：")
                            + QString::fromStdString(problems->empty() ? std::string() : problems->front().message));
        emit finished(false);
        return;
    }
    summary_->setText(proposalSummary(outcome));
    emit earthworkReady(outcome.currentEarthwork, outcome.proposedEarthwork, document_.solution()->stationing);
    view_.setProposal(std::make_shared<const VerticalAlignment>(std::get<VerticalAlignment>(std::move(built))));
    proposal_ = std::move(outcome);
    bar_->show();
    emit finished(true);
}

void GradeLineProposer::accept()
{
    if (!proposal_)
        return;
    const std::vector<AlignmentPoint> points = std::move(proposal_->points);
    accepting_ = true;
    document_.setPoints(QStringLiteral("自动拉坡"), points);
    accepting_ = false;
    discard();
}

void GradeLineProposer::computeEarthwork()
{
    const std::shared_ptr<const JobSolution> solution = document_.solution();
    std::shared_ptr<const VerticalAlignment> current = solution->alignment;
    GradeLineOptions whole = options_;
    whole.from.reset();
    whole.to.reset();
    whole.keepStations = false;
    auto request = jobGradeLineRequest(document_.job(), current.get(), whole);
    if (auto* refusal = std::get_if<std::string>(&request)) {
        messages_.showError(QString::fromStdString(*refusal));
        return;
    }
    if (!current) {
        messages_.showError(QStringLiteral("尚无有效的设计线，无法计算土方调配。"));
        return;
    }
    tasks_.start<std::variant<DesignEarthwork, std::string>>(
        QStringLiteral("土方调配"),
        [request = std::get<GradeLineRequest>(std::move(request)), current](const Cancellation&) {
            std::string problem;
            std::optional<DesignEarthwork> e = designEarthwork(request, *current, &problem);
            return e ? std::variant<DesignEarthwork, std::string>(std::move(*e)) : problem;
        },
        [this, solution](std::variant<DesignEarthwork, std::string>& result) {
            if (auto* problem = std::get_if<std::string>(&result)) {
                messages_.showError(QStringLiteral("土方调配：") + QString::fromStdString(*problem));
                return;
            }
            emit earthworkReady(std::get<DesignEarthwork>(std::move(result)), std::nullopt, solution->stationing);
        });
}

void GradeLineProposer::discard()
{
    proposal_.reset();
    view_.setProposal(nullptr);
    bar_->hide();
}

}  // namespace talvenor
