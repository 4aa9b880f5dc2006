#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

#include "calc/limits.h"

namespace talvenor {

// A list of problems that holds the first kMaxListedProblems and counts the
// rest, so that a file of garbage cannot make a list that outgrows it.
class ProblemList {
public:
    void add(const QString& problem)
    {
        if (full())
            ++more_;
        else
            list_ << problem;
    }
    void add(const QStringList& problems)
    {
        for (const QString& p : problems)
            add(p);
    }
    // Whether a further problem is only counted.
    bool full() const { return std::size_t(list_.size()) >= kMaxListedProblems; }
    bool empty() const { return list_.isEmpty() && more_ == 0; }
    // The problems listed, then 还有 N 项问题未列出 when there were more.
    QStringList take()
    {
        QStringList all = std::move(list_);
        if (more_ > 0)
            all << QString::fromStdString(moreProblemsText(more_));
        list_.clear();
        more_ = 0;
        return all;
    }

private:
    QStringList list_;
    std::size_t more_ = 0;
};

// The first kMaxListedProblems of `problems`, then 还有 N 项问题未列出 when
// there were more.
inline QStringList listedProblems(const QStringList& problems)
{
    ProblemList list;
    list.add(problems);
    return list.take();
}

}  // namespace talvenor
