// Keeps a loop at 60 frames a second of real time. A loop that fell behind (the machine was
// busy, the window was dragged) starts counting again instead of rushing to catch up.
#pragma once

#include <chrono>

namespace desktop {

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond = 60);
    // Sleeps until the next frame is due.
    void wait();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration _frame;
    Clock::time_point _next;
};

} // namespace desktop
