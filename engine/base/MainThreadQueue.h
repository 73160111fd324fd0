// Work posted from any thread to run on the main thread inside the next frame step.
// Background services (HTTP answers) post here; the director drains it once a frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue* getInstance();

    // Thread-safe.
    void post(std::function<void()> task);
    // Runs every task posted so far, in order; tasks posted while running wait for the next drain.
    void drain();
    size_t pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _tasks;
};

} // namespace engine
