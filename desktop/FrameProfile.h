// The opt-in timing report of `--profile FILE`: for every frame of play the file gets one line:
// where the game is (a screen, or the change from one to the next behind the curtain), the main
// thread's own work in the frame (the frame step, and the scene's visit on drawn frames, with
// the renderer's drawing taken out, as that is the GPU's), the time of drawing and the pixels
// the frame's drawing filled and would have filled with nothing skipped (drawn frames only),
// the screen changes so far and the memory the process holds. bench/run sums the lines up.
#pragma once

#include "engine/graphics/Renderer.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace desktop {

class Session;

// The screen's name in the report ("map", "makeup", ...), by its number.
const char* screenName(int scene);
// Whether the loading curtain covers a change of screens.
bool curtainIsUp();

class FrameProfile {
public:
    // Every `every`-th frame is drawn and counted. False from good() when the file cannot be
    // written.
    FrameProfile(const std::string& path, int every);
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
    void drawAndCount(Session& session);

    std::ofstream _file;
    std::unique_ptr<TimedRenderer> _timed;
    std::chrono::steady_clock::time_point _stepStart;
    int _every = 1;
    uint64_t _frames = 0;
    bool _curtain = false;
    int _steadyScene = 0;
    int _changes = 0;
    bool _firstDrawn = false;
    long long _firstFrame = 0; // ms since the epoch
};

} // namespace desktop
