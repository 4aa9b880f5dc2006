#include "calc/job_edit.h"

#include <algorithm>

namespace talvenor {
namespace {

void splice(RouteFeatures& features, std::size_t first, std::size_t removed, const RouteFeatures& inserted)
{
    features.erase(features.begin() + std::ptrdiff_t(first), features.begin() + std::ptrdiff_t(first + removed));
    features.insert(features.begin() + std::ptrdiff_t(first), inserted.begin(), inserted.end());
}

// Moves a position so that it keeps its label from `before` under `after`;
// the position itself where the label is not one station under `after`.
class Relabelling {
public:
    Relabelling(const Stationing& before, const Stationing& after) : before_(before), after_(after) {}

    double operator()(double continuous)
    {
        const double labelled = before_.labelledOf(continuous);
        // Which time the label occurs at this place, counting along the line.
        const std::vector<double>& places = before_.locate(labelled, 0).candidates;
        const auto at = std::find(places.begin(), places.end(), continuous);
        const int occurrence = places.size() > 1 && at != places.end() ? int(at - places.begin()) + 1 : 0;
        const Stationing::Reading reading = after_.locate(labelled, occurrence);
        if (reading.continuous)
            return *reading.continuous;
        ++unlabelled;
        return continuous;
    }
    std::size_t unlabelled = 0;

private:
    const Stationing& before_;
    const Stationing& after_;
};

}  // namespace

JobChange JobEdit::change() const
{
    JobChange c;
    c.points = points.has_value();
    c.features = features.has_value();
    c.ground = ground.has_value();
    c.chainBreaks = chainBreaks.has_value();
    c.settings = settings.has_value();
    c.plan = plan.has_value();
    return c;
}

void applyEdit(Job& job, const JobEdit& edit)
{
    if (edit.chainBreaks)
        job.chainBreaks = edit.chainBreaks->after;
    if (edit.ground)
        job.ground = edit.ground->after;
    if (edit.settings)
        job.settings = edit.settings->after;
    if (edit.plan)
        job.plan = edit.plan->after;
    if (edit.points)
        splicePoints(job, edit.points->first, edit.points->removed.size(), edit.points->inserted);
    if (edit.features)
        splice(job.features, edit.features->first, edit.features->removed.size(), edit.features->inserted);
}

void revertEdit(Job& job, const JobEdit& edit)
{
    if (edit.features)
        splice(job.features, edit.features->first, edit.features->inserted.size(), edit.features->removed);
    if (edit.points)
        splicePoints(job, edit.points->first, edit.points->inserted.size(), edit.points->removed);
    if (edit.plan)
        job.plan = edit.plan->before;
    if (edit.settings)
        job.settings = edit.settings->before;
    if (edit.ground)
        job.ground = edit.ground->before;
    if (edit.chainBreaks)
        job.chainBreaks = edit.chainBreaks->before;
}

std::optional<JobEdit::PointsSplice> pointsSpliceTo(const Job& job, const std::vector<AlignmentPoint>& points)
{
    const std::vector<AlignmentPoint>& from = job.points;
    // A row with a figure that did not read is never the same as a point.
    auto unread = [&](std::size_t k) {
        return std::any_of(job.unread.begin(), job.unread.end(), [k](const UnreadFigure& u) { return u.point == k; });
    };
    std::size_t head = 0;
    while (head < from.size() && head < points.size() && from[head] == points[head] && !unread(head))
        ++head;
    std::size_t tail = 0;
    while (tail < from.size() - head && tail < points.size() - head
           && from[from.size() - 1 - tail] == points[points.size() - 1 - tail] && !unread(from.size() - 1 - tail))
        ++tail;
    const std::size_t removed = from.size() - head - tail;
    const std::size_t inserted = points.size() - head - tail;
    if (removed == 0 && inserted == 0)
        return std::nullopt;
    JobEdit::PointsSplice splice;
    splice.first = head;
    splice.removed = pointEntries(job, head, removed);
    for (std::size_t k = head; k < head + inserted; ++k)
        splice.inserted.push_back(PointEntry{points[k], {}});
    return splice;
}

JobEdit chainBreaksEdit(const Job& job, ChainBreaks breaks, std::size_t* unlabelled)
{
    JobEdit edit;
    edit.chainBreaks = JobEdit::Replace<ChainBreaks>{job.chainBreaks, breaks};
    if (unlabelled)
        *unlabelled = 0;
    auto before = Stationing::build(job.chainBreaks);
    auto after = Stationing::build(std::move(breaks));
    if (!std::holds_alternative<Stationing>(before) || !std::holds_alternative<Stationing>(after))
        return edit;
    Relabelling move(std::get<Stationing>(before), std::get<Stationing>(after));

    std::vector<AlignmentPoint> points = job.points;
    for (AlignmentPoint& p : points)
        p.chainage = move(p.chainage);
    if (auto splice = pointsSpliceTo(job, points))
        edit.points = std::move(splice);

    RouteFeatures features = job.features;
    for (RouteFeature& f : features) {
        f.station = move(f.station);
        if (f.endStation)
            f.endStation = move(*f.endStation);
    }
    if (features != job.features)
        edit.features = JobEdit::FeaturesSplice{0, job.features, std::move(features)};

    std::vector<GroundPoint> ground = job.ground.points();
    for (GroundPoint& g : ground)
        g.chainage = move(g.chainage);
    if (ground != job.ground.points())
        edit.ground = JobEdit::Replace<GroundLine>{job.ground, GroundLine(std::move(ground), job.ground.gapsAfter())};
    if (unlabelled)
        *unlabelled = move.unlabelled;
    return edit;
}

}  // namespace talvenor
