/*
 * Sleeps until a due time and then counts the frames owed, moving the due time on by the same
 * number, so rounding never loses game time below the catch-up bound.
 */
#include "desktop/FramePacer.h"

#include <algorithm>
#include <thread>

namespace desktop {

namespace {

FramePacer::Duration steadyNow() {
    return std::chrono::duration_cast<FramePacer::Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void sleepFor(FramePacer::Duration duration) { std::this_thread::sleep_for(duration); }

} // namespace

FramePacer::FramePacer() : FramePacer(steadyNow, sleepFor) {}

FramePacer::FramePacer(Clock now, Sleep sleep, double framesPerSecond)
    : _now(std::move(now)),
      _sleep(std::move(sleep)),
      _frame(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
      _due(_now() + _frame) {}

int FramePacer::nextFrames() {
    Duration now = _now();
    // A sleep may end early; the frame is not due before its time.
    while (now < _due) {
        _sleep(_due - now);
        now = _now();
    }
    // Whole frames missed: 40 ms late at 60 frames a second gives 2, so 3 frames run and the next
    // is due 10 ms from now.
    const auto late = (now - _due) / _frame;
    if (late >= MAX_CATCH_UP_FRAMES) {
        _due = now + _frame;
        return MAX_CATCH_UP_FRAMES;
    }
    const int frames = int(late) + 1;
    _due += _frame * frames;
    return frames;
}

} // namespace desktop
