#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "calc/optimiser/grade_line_part.h"

class QLabel;
class QPushButton;
class QWidget;

namespace talvenor {

class BackgroundTasks;
class JobDocument;
class MessageBox;
class ProfileView;

// The proposal's totals beside the current design's, for the bar under
// the drawing (Chinese, figures to three decimals).
QString proposalSummary(const GradeLineOutcome& outcome);

// 自动拉坡 in the window: runs the optimiser for the job on a snapshot off
// the window's thread (the tasks' progress with 取消), then shows the
// proposal dashed beside the design line with a bar of its totals and the
// current design's, 接受 (the points replaced, one undo step) and 放弃. A
// change of the job's points drops a proposal still shown.
class GradeLineProposer : public QObject {
    Q_OBJECT
public:
    // All must outlive the proposer.
    GradeLineProposer(JobDocument& document, BackgroundTasks& tasks, ProfileView& view, MessageBox& messages,
                      QObject* parent = nullptr);

    // The bar, hidden until a proposal comes; the window places it.
    QWidget* bar() const { return bar_; }
    // Runs with these options; a refusal (no ground line) goes to the messages.
    void run(const GradeLineOptions& options);
    const GradeLineOptions& lastOptions() const { return options_; }
    bool hasProposal() const { return proposal_.has_value(); }
    const std::vector<AlignmentPoint>* proposedPoints() const { return proposal_ ? &proposal_->points : nullptr; }

    void accept();
    void discard();
    // 土方调配: the current design's earthwork in the optimiser's model
    // (the last costs asked for), off the window's thread.
    void computeEarthwork();

signals:
    // A run ended: with a proposal shown, or not.
    void finished(bool proposed);
    // The current design's earthwork and, with a proposal shown, the
    // proposal's on the same stations; `stationing` labels them.
    void earthworkReady(const std::optional<DesignEarthwork>& current, const std::optional<DesignEarthwork>& proposal,
                        const Stationing& stationing);

private:
    void show(GradeLineOutcome& outcome);

    JobDocument& document_;
    BackgroundTasks& tasks_;
    ProfileView& view_;
    MessageBox& messages_;
    GradeLineOptions options_;
    std::optional<GradeLineOutcome> proposal_;
    QWidget* bar_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* discard_ = nullptr;
    bool accepting_ = false;
};

}  // namespace talvenor
