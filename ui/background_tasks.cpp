#include "ui/background_tasks.h"

#include <QMetaObject>

#include "ui/dialogs.h"

namespace talvenor {

BackgroundTasks::BackgroundTasks(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);
}

BackgroundTasks::~BackgroundTasks()
{
    if (current_)
        current_->cancel();
    if (progress_ && busy_)
        progress_->end();
    pool_.waitForDone();
}

void BackgroundTasks::startTask(const QString& what, std::function<void(const Cancellation&)> work,
                                std::function<void()> done, std::function<void()> failed)
{
    if (current_)
        current_->cancel();
    auto cancellation = std::make_shared<Cancellation>();
    current_ = cancellation;
    // The destructor waits for the pool, so the task may post to this object.
    pool_.start([this, cancellation, work = std::move(work), done = std::move(done), failed = std::move(failed)] {
        bool threw = false;
        if (!cancellation->cancelled()) {
            try {
                work(*cancellation);
            } catch (...) {
                // Out of memory: the window stays, the task is dropped.
                threw = true;
            }
        }
        if (cancellation->cancelled())
            return;
        // Back on the window's thread; dropped there if cancelled meanwhile,
        // and with this object if it is gone by then.
        QMetaObject::invokeMethod(this, [this, cancellation, done, failed, threw] {
            if (cancellation->cancelled() || current_ != cancellation)
                return;
            current_.reset();
            busy_ = false;
            if (progress_)
                progress_->end();
            if (threw) {
                if (failed)
                    failed();
            } else {
                done();
            }
            emit finished();
        }, Qt::QueuedConnection);
    });
    busy_ = true;
    if (progress_)
        progress_->begin(what, [this] { cancel(); });
}

void BackgroundTasks::end()
{
    current_.reset();
    busy_ = false;
    if (progress_)
        progress_->end();
    emit finished();
}

void BackgroundTasks::cancel()
{
    if (!current_)
        return;
    current_->cancel();
    end();
}

}  // namespace talvenor
