// The opt-in timing report of `--profile FILE`: every frame of play is drawn, and for each the
// file gets one line: where the game is (a screen, or the change from one to the next behind
// the curtain), the main thread's own work in the frame (the frame step and the scene's visit,
// with the renderer's drawing taken out, as that is the GPU's), the pixels the frame's drawing
// filled and would have filled with nothing skipped, the screen changes so far and the memory
// the process holds. bench/run sums the lines up.
#pragma once

#include "engine/graphics/Renderer.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace desktop {

class Session;

class FrameProfile {
public:
    // False from good() when the file cannot be written.
    explicit FrameProfile(const std::string& path);
    ~FrameProfile();
    FrameProfile(const FrameProfile&) = delete;
    FrameProfile& operator=(const FrameProfile&) = delete;
    bool good() const { return bool(_file); }

    // Around the frame step of `session`; the end draws the frame and writes its line.
    void stepBegins(Session& session);
    void stepEnded(Session& session);

private:
    class TimedRenderer;
    std::string place();

    std::ofstream _file;
    std::unique_ptr<TimedRenderer> _timed;
    std::chrono::steady_clock::time_point _stepStart;
    uint64_t _frames = 0;
    bool _curtain = false;
    int _steadyScene = 0;
    int _changes = 0;
};

} // namespace desktop
