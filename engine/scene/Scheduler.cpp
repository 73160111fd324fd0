/*
 * Runs per-frame node updates first and then timers, each in the order they were added. Removal
 * only marks an entry; compact() erases marked entries once no update() is running, so the indices
 * used by the loops stay valid when callbacks schedule or unschedule. Targets are held as plain
 * pointers, so they must be unscheduled before they die.
 */
#include "engine/scene/Scheduler.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {
namespace {
// Tolerance for frame times that add up to an interval only approximately (60 × 1/60 s).
constexpr float TIME_EPSILON = 1e-4f;
} // namespace

void Scheduler::scheduleUpdate(Node* node) {
    // A removed entry does not count, so a node unscheduled and rescheduled within one frame gets
    // a new entry at the end of the order.
    for (auto& entry : _updates)
        if (entry.node == node && !entry.removed) return;
    _updates.push_back({node});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto& entry : _updates) {
        if (entry.node == node && !entry.removed) {
            entry.removed = true;
            _needsCompaction = true;
        }
    }
    compact();
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    // During a frame the old timer is only marked, so both may share the key for a while; lookups
    // skip the marked one.
    unschedule(key, target);
    _timers.push_back({target, key, std::move(callback), std::max(0.0f, interval), repeat, std::max(0.0f, delay)});
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& timer : _timers) {
        if (timer.target == target && timer.key == key && !timer.removed) {
            timer.removed = true;
            _needsCompaction = true;
        }
    }
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : _timers) {
        if (timer.target == target && !timer.removed) {
            timer.removed = true;
            _needsCompaction = true;
        }
    }
    // The pause mark goes too, or a later object at the same address would start out paused.
    _paused.erase(target);
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return t.target == target && t.key == key && !t.removed; });
}

void Scheduler::pauseTarget(const void* target) { _paused.insert(target); }

void Scheduler::resumeTarget(const void* target) { _paused.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return _paused.count(target) != 0; }

void Scheduler::update(float dt) {
    ++_updating;
    // Entries added during this frame start next frame.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // A copy, because the node's update may add entries and move the vector.
        UpdateEntry entry = _updates[i];
        if (entry.removed || isTargetPaused(entry.node)) continue;
        entry.node->update(dt);
    }
    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        // Checked just before the call, so a pause or removal by an earlier callback takes effect
        // in the same frame. A paused timer gathers no time.
        if (_timers[i].removed || isTargetPaused(_timers[i].target)) continue;
        runTimer(_timers[i], dt);
    }
    --_updating;
    compact();
}

// Makes at most one call per frame and carries surplus time over. With delay 1, interval 0.5 and
// frames of 0.4, the third frame calls with 1.2 and keeps 0.2; the next reaches 0.6, calls with
// 0.5 and keeps 0.1.
void Scheduler::runTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    float passed;
    if (!timer.started && timer.delay > 0) {
        // The first call comes after the delay, the next ones an interval apart.
        if (timer.elapsed + TIME_EPSILON < timer.delay) return;
        timer.started = true;
        passed = timer.elapsed;
        // The tolerance can let a call through slightly early, so the remainder is kept from going
        // negative.
        timer.elapsed = std::max(0.0f, timer.elapsed - timer.delay);
    } else {
        timer.started = true;
        if (timer.elapsed + TIME_EPSILON < timer.interval) return;
        passed = timer.interval > 0 ? timer.interval : timer.elapsed;
        timer.elapsed = timer.interval > 0 ? std::max(0.0f, timer.elapsed - timer.interval) : 0;
    }
    // timesCalled does not yet include this call: with repeat 2 the third call is the last.
    const bool last = timer.repeat != REPEAT_FOREVER && timer.timesCalled >= timer.repeat;
    ++timer.timesCalled;
    if (last) {
        // Marked before the callback runs, so the callback can schedule the same key again and the
        // new timer survives.
        timer.removed = true;
        _needsCompaction = true;
    }
    // The callback may schedule or unschedule and so move the vector: call a copy.
    Callback callback = timer.callback;
    callback(passed);
}

void Scheduler::compact() {
    // A depth count rather than a flag, so an update() nested in a callback does not erase entries
    // under the outer loop.
    if (_updating > 0 || !_needsCompaction) return;
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& e) { return e.removed; }),
                   _updates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const Timer& t) { return t.removed; }),
                  _timers.end());
    _needsCompaction = false;
}

} // namespace engine
