#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "calc/job.h"
#include "calc/job_solution.h"

namespace talvenor {

// One change of a job that can be made and taken back: rows of the points
// or of the features replaced, and the ground line, the chain breaks, the
// settings or the route in plan replaced whole. An undo step holds one.
struct JobEdit {
    struct PointsSplice {
        std::size_t first = 0;
        std::vector<PointEntry> removed;
        std::vector<PointEntry> inserted;
    };
    struct FeaturesSplice {
        std::size_t first = 0;
        RouteFeatures removed;
        RouteFeatures inserted;
    };
    template <class Part>
    struct Replace {
        Part before;
        Part after;
    };
    std::optional<PointsSplice> points;
    std::optional<FeaturesSplice> features;
    std::optional<Replace<GroundLine>> ground;
    std::optional<Replace<ChainBreaks>> chainBreaks;
    std::optional<Replace<JobSettings>> settings;
    std::optional<Replace<PlanLayout>> plan;

    // What applying it changes.
    JobChange change() const;
    bool empty() const { return !points && !features && !ground && !chainBreaks && !settings && !plan; }
};

// Makes the edit (forward) or takes it back.
void applyEdit(Job& job, const JobEdit& edit);
void revertEdit(Job& job, const JobEdit& edit);

// The edit that turns the points into `points`: only the rows whose
// figures change are replaced (the rows both share at the start and the end
// stay); none when nothing changes. Figures that did not read are replaced.
std::optional<JobEdit::PointsSplice> pointsSpliceTo(const Job& job, const std::vector<AlignmentPoint>& points);

// The edit that sets the chain breaks and keeps every point, feature and
// ground point at the station it is labelled with: what designers expect
// when a break is found or moved upstream. A labelled station the new
// breaks no longer have (in a 短链's gap) or now have more than once keeps
// its place along the line instead and is counted in `unlabelled`. Where
// the old or the new breaks have a problem, everything keeps its place.
JobEdit chainBreaksEdit(const Job& job, ChainBreaks breaks, std::size_t* unlabelled = nullptr);

}  // namespace talvenor
