#include "ui/background_loader.h"

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <atomic>

#include "ui/dialogs.h"

namespace talvenor {

BackgroundLoader::BackgroundLoader()
{
    pool_.setMaxThreadCount(1);
}

BackgroundLoader::~BackgroundLoader()
{
    pool_.waitForDone();
}

BackgroundLoader::Outcome BackgroundLoader::runJob(const QString& what, std::function<void()> job)
{
    auto promise = std::make_shared<QPromise<void>>();
    auto failed = std::make_shared<std::atomic<bool>>(false);
    QFuture<void> future = promise->future();
    pool_.start([promise, failed, job = std::move(job)] {
        promise->start();
        try {
            job();
        } catch (...) {
            // A reader out of memory: the window stays, the file is not read.
            failed->store(true);
        }
        promise->finish();
    });

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    bool cancelled = false;
    busy_ = true;
    if (progress_)
        progress_->begin(what, [&] {
            cancelled = true;
            loop.quit();
        });
    if (!future.isFinished())
        loop.exec();
    if (progress_)
        progress_->end();
    busy_ = false;
    if (cancelled)
        return Outcome::Cancelled;
    return failed->load() ? Outcome::Failed : Outcome::Done;
}

}  // namespace talvenor
