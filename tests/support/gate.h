#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A gate that a stand-in reader on another thread waits at until the test
// opens it; a generous deadline keeps a broken test from hanging.
class Gate {
public:
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether the gate was opened (false: the deadline passed).
    bool pass()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};
