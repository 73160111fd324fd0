/*
 * Tasks from any thread collect in one vector under a mutex; drain() takes the whole vector and
 * runs the tasks on whichever thread calls it.
 */
#include "engine/base/MainThreadQueue.h"

#include <pthread.h>

namespace engine {

MainThreadQueue* MainThreadQueue::getInstance() {
    static MainThreadQueue* queue = [] {
        auto* made = new MainThreadQueue();
#ifndef __EMSCRIPTEN__
        // A thread posting at a fork would leave the forked process's queue locked for good.
        pthread_atfork([] { getInstance()->_mutex.lock(); }, [] { getInstance()->_mutex.unlock(); },
                       [] { getInstance()->_mutex.unlock(); });
#endif
        return made;
    }();
    return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> running;
    {
        // The lock covers only the swap, so a running task can call post() or pending() without
        // deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(_mutex);
        running.swap(_tasks);
    }
    for (auto& task : running) task();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size();
}

} // namespace engine
