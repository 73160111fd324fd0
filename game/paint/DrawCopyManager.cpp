#include "game/paint/DrawCopyManager.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstring>

namespace partysalon {

void DrawCopyManager::drawCopyData() {
    _changed = false;
    engine::Image* working = getInitImage();
    const engine::Image* target = getDrawImage();
    if (!working || !target || !working->getData()) return;
    if (target->getDataLen() < working->getDataLen()) {
        if (working == _refusedWorking && target == _refusedTarget) return;
        _refusedWorking = working;
        _refusedTarget = target;
        engine::diagnostic("painting: a target of %d x %d cannot paint a picture of %d x %d", target->getWidth(),
                           target->getHeight(), working->getWidth(), working->getHeight());
        return;
    }
    const size_t width = size_t(working->getWidth());
    const size_t height = size_t(working->getHeight());
    const size_t length = working->getDataLen();
    uint8_t* to = working->getData();
    const uint8_t* from = target->getData();
    coverRectangles(int(width), int(height));
    forEachCoveredRun([&](int y, int x0, int x1) {
        // Rows count upward but memory runs downward. At 10 x 4, y = 1 gives row 30, so columns 2
        // to 5 are bytes 128 to 143. A run reaching column 10 there would end at 164 and is cut to
        // 160.
        const size_t row = width * (height - size_t(y));
        const size_t begin = 4 * (size_t(x0) + row);
        // Column `width` is the first pixel of the row below in memory, and the addressing
        // lets it through; only the end of the data stops a run.
        const size_t end = std::min(4 * (size_t(x1) + 1 + row), length);
        if (begin >= end) return;
        // When both pictures share one buffer the bytes already match, yet the run still counts as
        // changed.
        if (to != from) std::memcpy(to + begin, from + begin, end - begin);
        _changed = true;
    });
}

} // namespace partysalon
