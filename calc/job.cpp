#include "calc/job.h"

#include <algorithm>

namespace talvenor {

std::vector<PointEntry> pointEntries(const Job& job, std::size_t first, std::size_t count)
{
    std::vector<PointEntry> entries;
    entries.reserve(count);
    for (std::size_t k = first; k < first + count; ++k)
        entries.push_back(PointEntry{job.points[k], {}});
    auto unread = std::lower_bound(job.unread.begin(), job.unread.end(), first,
                                   [](const UnreadFigure& u, std::size_t point) { return u.point < point; });
    for (; unread != job.unread.end() && unread->point < first + count; ++unread)
        entries[unread->point - first].unread[std::size_t(unread->field)] = unread->text;
    return entries;
}

void splicePoints(Job& job, std::size_t first, std::size_t removed, std::vector<PointEntry> inserted)
{
    const std::vector<AlignmentPoint>& old = job.points;
    std::vector<AlignmentPoint> points;
    points.reserve(old.size() - removed + inserted.size());
    points.insert(points.end(), old.begin(), old.begin() + std::ptrdiff_t(first));
    for (PointEntry& entry : inserted)
        points.push_back(std::move(entry.point));
    points.insert(points.end(), old.begin() + std::ptrdiff_t(first + removed), old.end());

    const auto shift = std::ptrdiff_t(inserted.size()) - std::ptrdiff_t(removed);
    std::vector<UnreadFigure> unread;
    for (const UnreadFigure& u : job.unread) {
        if (u.point < first)
            unread.push_back(u);
    }
    for (std::size_t k = 0; k < inserted.size(); ++k)
        for (std::size_t field = 0; field < 3; ++field)
            if (inserted[k].unread[field])
                unread.push_back({first + k, PointField(field), *inserted[k].unread[field]});
    for (const UnreadFigure& u : job.unread) {
        if (u.point >= first + removed)
            unread.push_back({std::size_t(std::ptrdiff_t(u.point) + shift), u.field, u.text});
    }
    job.points = std::move(points);
    job.unread = std::move(unread);
}

}  // namespace talvenor
