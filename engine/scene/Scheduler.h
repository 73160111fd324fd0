// Calls per-frame updates and keyed timers for their targets (usually nodes).
// A paused target's callbacks wait; entries removed during a frame stop at once.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    // node->update(dt) once a frame, in the order the nodes were scheduled.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // Calls `callback` every `interval` seconds (0: every frame) after an initial `delay`,
    // `repeat` more times after the first call (REPEAT_FOREVER: until unscheduled). Scheduling
    // an existing key of the target replaces it.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);

private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0;
        unsigned timesCalled = 0;
        bool started = false;
        bool removed = false;
    };
    struct UpdateEntry {
        Node* node;
        bool removed = false;
    };

    void runTimer(Timer& timer, float dt);
    void compact();

    std::vector<UpdateEntry> _updates;
    std::vector<Timer> _timers;
    std::unordered_set<const void*> _paused;
    int _updating = 0;
    bool _needsCompaction = false;
};

} // namespace engine
