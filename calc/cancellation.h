#pragma once

#include <atomic>

namespace talvenor {

// Asked by long work (reading a file, building a solution, optimising) often
// enough to stop soon after whoever waits for it gives up.
class Cancellation {
public:
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};

}  // namespace talvenor
