// Keeps play in step with real time: game time goes on in fixed 1/60 s frames, as many as the
// real time that passed calls for. Where drawing is slow, several frames run for each one
// drawn, so a slow machine draws fewer frames but keeps the game's speed; after a stall (a
// busy machine, a dragged window) at most MAX_CATCH_UP_FRAMES run at once and the rest of the
// lost time is given up rather than rushed through.
#pragma once

#include <chrono>
#include <functional>

namespace desktop {

class FramePacer {
public:
    using Duration = std::chrono::nanoseconds;
    // A monotonic clock, and a way to let time pass.
    using Clock = std::function<Duration()>;
    using Sleep = std::function<void(Duration)>;

    // A quarter of a second: the game keeps its speed down to four drawn frames a second.
    static constexpr int MAX_CATCH_UP_FRAMES = 15;

    // Real time, at 60 frames a second.
    FramePacer();
    FramePacer(Clock now, Sleep sleep, double framesPerSecond = 60);

    // Sleeps until the next frame is due, then returns the number of frames of game time due
    // now: 1 where the loop keeps up, more where it fell behind, never more than the bound.
    int nextFrames();

private:
    Clock _now;
    Sleep _sleep;
    Duration _frame;
    // When the next frame is due.
    Duration _due;
};

} // namespace desktop
