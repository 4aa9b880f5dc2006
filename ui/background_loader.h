#pragma once

#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace talvenor {

class LoadProgress;

// Runs a reading job off the window's thread, one job at a time, while the
// window's event loop goes on: the window repaints and answers, and the
// progress indicator (when one is set) shows the job from a moment on with
// 取消. A cancelled job's result is dropped when it comes; the next job
// waits for it, so two never hold memory at once.
class BackgroundLoader {
public:
    BackgroundLoader();
    ~BackgroundLoader();  // waits for a job still running (one cancelled)
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // The indicator; none shows nothing. It must outlive the loader's use.
    void setProgress(LoadProgress* progress) { progress_ = progress; }
    // Whether a job is being waited for (the window must not close then).
    bool busy() const { return busy_; }

    enum class Outcome { Done, Cancelled, Failed };
    // Runs `job`, `what` telling the user what is read; gives its result, or
    // nothing when the user cancelled (`outcome` Cancelled) or the job threw
    // (Failed: out of memory).
    template <typename Result>
    std::optional<Result> run(const QString& what, std::function<Result()> job, Outcome* outcome = nullptr)
    {
        auto result = std::make_shared<std::optional<Result>>();
        const Outcome how = runJob(what, [result, job = std::move(job)] { *result = job(); });
        if (outcome)
            *outcome = how;
        if (how != Outcome::Done)
            return std::nullopt;
        return std::move(*result);
    }

private:
    Outcome runJob(const QString& what, std::function<void()> job);

    QThreadPool pool_;
    LoadProgress* progress_ = nullptr;
    bool busy_ = false;
};

}  // namespace talvenor
