#include "desktop/FramePacer.h"

#include <thread>

namespace desktop {

namespace {
// More than this many frames late, the loop gives up the lost time.
constexpr int MAX_FRAMES_BEHIND = 4;
} // namespace

FramePacer::FramePacer(double framesPerSecond)
    : _frame(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
      _next(Clock::now() + _frame) {}

void FramePacer::wait() {
    const Clock::time_point now = Clock::now();
    if (now > _next + _frame * MAX_FRAMES_BEHIND) {
        _next = now + _frame;
        return;
    }
    std::this_thread::sleep_until(_next);
    _next += _frame;
}

} // namespace desktop
