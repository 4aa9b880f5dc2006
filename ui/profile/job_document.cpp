#include "ui/profile/job_document.h"

#include <QUndoCommand>

namespace talvenor {

// Every edit of the job as one undo step: made on redo, taken back on undo.
// A step that was made before it was recorded (a live edit) is not made
// again when pushed. Settings typed one keystroke after another under the
// same name merge into one step.
class JobEditCommand : public QUndoCommand {
public:
    JobEditCommand(JobDocument& document, const QString& text, JobEdit edit, bool alreadyMade)
        : QUndoCommand(text), document_(document), edit_(std::move(edit)), skipRedo_(alreadyMade)
    {
    }
    void redo() override
    {
        if (std::exchange(skipRedo_, false))
            return;
        document_.apply(edit_, true);
    }
    void undo() override { document_.apply(edit_, false); }
    int id() const override { return settingsOnly() ? kSettingsId : -1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const JobEditCommand*>(other);
        if (next->text() != text() || !next->settingsOnly())
            return false;
        edit_.settings->after = next->edit_.settings->after;
        return true;
    }

private:
    static constexpr int kSettingsId = 1;
    bool settingsOnly() const
    {
        return edit_.settings && !edit_.points && !edit_.features && !edit_.ground && !edit_.chainBreaks && !edit_.plan;
    }
    JobDocument& document_;
    JobEdit edit_;
    bool skipRedo_;
};

JobDocument::JobDocument(QObject* parent) : QObject(parent)
{
    solution_ = buildSolution(job_);
    connect(&undoStack_, &QUndoStack::cleanChanged, this, &JobDocument::noteModification);
}

JobDocument::~JobDocument()
{
    undoStack_.clear();  // its commands refer to the document
}

void JobDocument::noteModification()
{
    if (isModified() != modified_) {
        modified_ = isModified();
        emit modificationChanged(modified_);
    }
}

void JobDocument::solve(const SolutionUpdate& update)
{
    solution_ = buildSolution(job_, update.reset ? nullptr : solution_.get(), update.change);
    emit solutionChanged(solution_, update);
}

void JobDocument::endLiveBeforeChange()
{
    cancelLiveEdit();
}

void JobDocument::replaceJob(Job job, std::shared_ptr<const JobSolution> solution)
{
    endLiveBeforeChange();
    undoStack_.clear();
    job_ = std::move(job);
    solution_ = solution ? std::move(solution) : buildSolution(job_);
    emit solutionChanged(solution_, SolutionUpdate{});
    noteModification();
}

void JobDocument::markSaved()
{
    undoStack_.setClean();
    noteModification();
}

void JobDocument::apply(const JobEdit& edit, bool forward)
{
    endLiveBeforeChange();
    if (forward)
        applyEdit(job_, edit);
    else
        revertEdit(job_, edit);
    SolutionUpdate update;
    update.reset = false;
    update.change = edit.change();
    if (edit.points) {
        update.firstPoint = int(edit.points->first);
        update.removedPoints = int(forward ? edit.points->removed.size() : edit.points->inserted.size());
        update.insertedPoints = int(forward ? edit.points->inserted.size() : edit.points->removed.size());
    }
    if (edit.features) {
        update.firstFeature = int(edit.features->first);
        update.removedFeatures = int(forward ? edit.features->removed.size() : edit.features->inserted.size());
        update.insertedFeatures = int(forward ? edit.features->inserted.size() : edit.features->removed.size());
    }
    solve(update);
}

bool JobDocument::edit(const QString& text, JobEdit edit)
{
    if (edit.empty())
        return false;
    undoStack_.push(new JobEditCommand(*this, text, std::move(edit), false));
    return true;
}

bool JobDocument::setPoints(const QString& text, const std::vector<AlignmentPoint>& points)
{
    JobEdit change;
    change.points = pointsSpliceTo(job_, points);
    return edit(text, std::move(change));
}

bool JobDocument::splicePoints(const QString& text, std::size_t first, std::size_t removed,
                               std::vector<PointEntry> inserted)
{
    JobEdit change;
    change.points = JobEdit::PointsSplice{first, pointEntries(job_, first, removed), std::move(inserted)};
    if (change.points->removed == change.points->inserted)
        return false;
    return edit(text, std::move(change));
}

bool JobDocument::spliceFeatures(const QString& text, std::size_t first, std::size_t removed, RouteFeatures inserted)
{
    JobEdit change;
    RouteFeatures before(job_.features.begin() + std::ptrdiff_t(first),
                         job_.features.begin() + std::ptrdiff_t(first + removed));
    if (before == inserted)
        return false;
    change.features = JobEdit::FeaturesSplice{first, std::move(before), std::move(inserted)};
    return edit(text, std::move(change));
}

bool JobDocument::setGround(const QString& text, GroundLine ground)
{
    JobEdit change;
    change.ground = JobEdit::Replace<GroundLine>{job_.ground, std::move(ground)};
    return edit(text, std::move(change));
}

bool JobDocument::setChainBreaks(const QString& text, ChainBreaks breaks, std::size_t* unlabelled)
{
    if (breaks == job_.chainBreaks)
        return false;
    return edit(text, chainBreaksEdit(job_, std::move(breaks), unlabelled));
}

bool JobDocument::setSettings(const QString& text, const JobSettings& settings)
{
    if (settings == job_.settings)
        return false;
    JobEdit change;
    change.settings = JobEdit::Replace<JobSettings>{job_.settings, settings};
    return edit(text, std::move(change));
}

bool JobDocument::setPlan(const QString& text, PlanLayout plan)
{
    if (plan == job_.plan)
        return false;
    JobEdit change;
    change.plan = JobEdit::Replace<PlanLayout>{job_.plan, std::move(plan)};
    return edit(text, std::move(change));
}

void JobDocument::beginLivePlanEdit()
{
    endLiveBeforeChange();
    livePlanStart_ = job_.plan;
}

bool JobDocument::tryLivePlan(const PlanLayout& plan, std::string* problem)
{
    if (!livePlanStart_)
        return false;
    if (plan == job_.plan)
        return true;
    Job candidate = job_;
    candidate.plan = plan;
    auto built = buildSolution(candidate, solution_.get(), JobChange::ofPlan());
    if (!built->plan) {
        if (problem)
            *problem = built->planProblems.empty() ? std::string() : built->planProblems.front().message;
        return false;
    }
    job_ = std::move(candidate);
    solution_ = std::move(built);
    SolutionUpdate update;
    update.reset = false;
    update.change = JobChange::ofPlan();
    emit solutionChanged(solution_, update);
    return true;
}

void JobDocument::beginLiveEdit()
{
    endLiveBeforeChange();
    liveStart_ = pointEntries(job_, 0, job_.points.size());
}

bool JobDocument::tryLive(const std::vector<AlignmentPoint>& points, std::string* problem)
{
    if (!liveStart_)
        return false;
    Job candidate = job_;
    const std::optional<JobEdit::PointsSplice> splice = pointsSpliceTo(job_, points);
    if (!splice)
        return true;
    candidate.points = points;
    candidate.unread.clear();
    auto built = buildSolution(candidate, solution_.get(), JobChange::ofPoints());
    if (!built->current()) {
        if (problem)
            *problem = built->problems.empty() ? std::string() : built->problems.front().message;
        return false;
    }
    job_ = std::move(candidate);
    solution_ = std::move(built);
    SolutionUpdate update;
    update.reset = false;
    update.change = JobChange::ofPoints();
    update.firstPoint = int(splice->first);
    update.removedPoints = int(splice->removed.size());
    update.insertedPoints = int(splice->inserted.size());
    emit solutionChanged(solution_, update);
    return true;
}

bool JobDocument::endLiveEdit(const QString& text)
{
    if (livePlanStart_) {
        PlanLayout start = std::move(*livePlanStart_);
        livePlanStart_.reset();
        if (start == job_.plan)
            return false;
        JobEdit change;
        change.plan = JobEdit::Replace<PlanLayout>{std::move(start), job_.plan};
        undoStack_.push(new JobEditCommand(*this, text, std::move(change), true));
        return true;
    }
    if (!liveStart_)
        return false;
    Job start;
    talvenor::splicePoints(start, 0, 0, std::move(*liveStart_));
    liveStart_.reset();
    JobEdit change;
    change.points = pointsSpliceTo(start, job_.points);
    if (!change.points)
        return false;
    undoStack_.push(new JobEditCommand(*this, text, std::move(change), true));
    return true;
}

void JobDocument::cancelLiveEdit()
{
    if (livePlanStart_) {
        PlanLayout start = std::move(*livePlanStart_);
        livePlanStart_.reset();
        if (start != job_.plan) {
            JobEdit back;
            back.plan = JobEdit::Replace<PlanLayout>{job_.plan, std::move(start)};
            apply(back, true);
        }
        emit liveEditCancelled();
        return;
    }
    if (!liveStart_)
        return;
    std::vector<PointEntry> start = std::move(*liveStart_);
    liveStart_.reset();
    Job restored;
    talvenor::splicePoints(restored, 0, 0, start);
    if (const std::optional<JobEdit::PointsSplice> splice = pointsSpliceTo(job_, restored.points)) {
        JobEdit back;
        back.points = splice;
        back.points->inserted = pointEntries(restored, splice->first, splice->inserted.size());
        apply(back, true);
    }
    emit liveEditCancelled();
}

}  // namespace talvenor
