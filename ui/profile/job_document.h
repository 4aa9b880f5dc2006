#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

#include "calc/job.h"
#include "calc/job_edit.h"
#include "calc/job_solution.h"

namespace talvenor {

// How the solution shown changed, for a view that updates only what did:
// what the edit changed of the job and, for points, the rows it replaced
// (rows [firstPoint, firstPoint + removedPoints) gave way to insertedPoints
// rows). `reset` when the whole job was replaced (a new or opened job).
struct SolutionUpdate {
    JobChange change = JobChange::everything();
    bool reset = true;
    int firstPoint = 0;
    int removedPoints = 0;
    int insertedPoints = 0;
    // The same for the features, when they changed.
    int firstFeature = 0;
    int removedFeatures = 0;
    int insertedFeatures = 0;
};

// The design job being edited: the one source of truth for the window. It
// holds the job, makes every edit as one undo step (points, ground line,
// features, chain breaks, settings alike), builds the job's solution after
// each (buildSolution, taking over what the edit left alone) and hands it
// to the views in solutionChanged. The job counts as modified when its
// undo history is away from where it was last opened or saved.
class JobDocument : public QObject {
    Q_OBJECT
public:
    explicit JobDocument(QObject* parent = nullptr);
    ~JobDocument() override;

    const Job& job() const { return job_; }
    const std::shared_ptr<const JobSolution>& solution() const { return solution_; }
    QUndoStack& undoStack() { return undoStack_; }
    bool isModified() const { return !undoStack_.isClean(); }

    // A new or opened job, outside the undo history, which starts again; with
    // its solution when one was built for it already (off the window's thread).
    void replaceJob(Job job, std::shared_ptr<const JobSolution> solution = nullptr);
    // The job as saved: not modified from here on.
    void markSaved();

    // Undoable edits, each one step named `text`; false when nothing changes.
    bool edit(const QString& text, JobEdit edit);
    bool setPoints(const QString& text, const std::vector<AlignmentPoint>& points);
    bool splicePoints(const QString& text, std::size_t first, std::size_t removed, std::vector<PointEntry> inserted);
    bool spliceFeatures(const QString& text, std::size_t first, std::size_t removed, RouteFeatures inserted);
    bool setGround(const QString& text, GroundLine ground);
    // Keeps every point, feature and ground point at its labelled station
    // (chainBreaksEdit); `unlabelled` counts those that could not.
    bool setChainBreaks(const QString& text, ChainBreaks breaks, std::size_t* unlabelled = nullptr);
    // Settings typed one character after another make one step.
    bool setSettings(const QString& text, const JobSettings& settings);
    // The route in plan replaced (a JD typed, inserted, deleted, a plan pasted or imported).
    bool setPlan(const QString& text, PlanLayout plan);

    // A change shown while it is being made (a point dragged on the
    // drawing): beginLiveEdit remembers the points, tryLive shows other
    // points without an undo step when they form a profile (else says why
    // in `problem` and shows nothing new), endLiveEdit makes the whole change
    // one undo step (none when nothing changed), cancelLiveEdit puts the
    // points back and says so in liveEditCancelled. Any other change (an
    // edit, an undo or redo, a new job) cancels a live edit first.
    void beginLiveEdit();
    bool tryLive(const std::vector<AlignmentPoint>& points, std::string* problem = nullptr);
    bool endLiveEdit(const QString& text);
    void cancelLiveEdit();
    bool isLiveEditing() const { return liveStart_.has_value() || livePlanStart_.has_value(); }
    // The same for the route in plan (an intersection point dragged in the
    // plan view): tryLivePlan shows a plan that forms a route, else says why.
    // endLiveEdit and cancelLiveEdit end either kind.
    void beginLivePlanEdit();
    bool tryLivePlan(const PlanLayout& plan, std::string* problem = nullptr);

signals:
    void solutionChanged(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update);
    void liveEditCancelled();
    void modificationChanged(bool modified);

private:
    friend class JobEditCommand;
    // Applies or reverts an edit already recorded, and shows the outcome.
    void apply(const JobEdit& edit, bool forward);
    void solve(const SolutionUpdate& update);
    void endLiveBeforeChange();
    void noteModification();

    QUndoStack undoStack_;
    Job job_;
    std::shared_ptr<const JobSolution> solution_;
    std::optional<std::vector<PointEntry>> liveStart_;  // every point when the live edit began
    std::optional<PlanLayout> livePlanStart_;           // the plan when a live plan edit began
    bool modified_ = false;  // as last announced
};

}  // namespace talvenor
