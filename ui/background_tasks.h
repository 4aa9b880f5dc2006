#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "calc/cancellation.h"

namespace talvenor {

class LoadProgress;

// Runs work off the window's thread, on a snapshot the work owns, while the
// window's event loop goes on; its result comes back to the window's thread
// as an event, never through a loop of its own. One task at a time: a new
// one supersedes the one running, which is cancelled (its Cancellation set,
// its result dropped) and finishes before the new one starts, so two never
// hold memory at once. The progress indicator, when one is set, shows the
// task from a moment on with 取消, which cancels it.
class BackgroundTasks : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTasks(QObject* parent = nullptr);
    // Cancels what runs and waits for it to stop.
    ~BackgroundTasks() override;

    // The indicator; none shows nothing. It must outlive the tasks' use.
    void setProgress(LoadProgress* progress) { progress_ = progress; }
    // Whether a task is running that has not been cancelled.
    bool busy() const { return busy_; }

    // Runs `work`, `what` telling the user what is done; `done` gets its
    // result on this object's thread, unless the task was cancelled or
    // superseded first; `failed` is called instead when the work threw
    // (out of memory).
    template <typename Result>
    void start(const QString& what, std::function<Result(const Cancellation&)> work,
               std::function<void(Result&)> done, std::function<void()> failed = {})
    {
        auto result = std::make_shared<std::optional<Result>>();
        startTask(
            what, [result, work = std::move(work)](const Cancellation& c) { *result = work(c); },
            [result, done = std::move(done)] { done(**result); }, std::move(failed));
    }
    // Cancels the task running, if any.
    void cancel();

signals:
    // A task ended: done, failed or cancelled.
    void finished();

private:
    void startTask(const QString& what, std::function<void(const Cancellation&)> work, std::function<void()> done,
                   std::function<void()> failed);
    void end();

    QThreadPool pool_;
    LoadProgress* progress_ = nullptr;
    std::shared_ptr<Cancellation> current_;
    bool busy_ = false;
};

}  // namespace talvenor
