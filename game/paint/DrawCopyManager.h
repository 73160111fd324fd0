// The pixel writer of the copy rule: under the footprints of a step, the working picture takes
// the target picture's bytes, a row's covered run at a time.
#pragma once

#include "game/paint/DrawCoverManager.h"

namespace partysalon {

class DrawCopyManager : public DrawCoverManager {
public:
    // Pixel (x, y), y counted upward, is the four bytes at 4 × (x + width × (height − y)) in
    // both pictures, addressed by the working picture's size; bytes at or past its end are
    // skipped. A target holding fewer bytes than the working picture is no pair to paint:
    // nothing is written. Sets changed when a pixel was written.
    void drawCopyData();

private:
    // The last pair refused, so a stroke over it is reported once.
    const engine::Image* _refusedWorking = nullptr;
    const engine::Image* _refusedTarget = nullptr;
};

} // namespace partysalon
