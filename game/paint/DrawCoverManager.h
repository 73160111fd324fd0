// Which pixels the footprints of a step cover. Footprints overlap heavily (a stroke lays one
// strip per pixel of travel), so each row's covered columns are merged into runs and every
// pixel is counted once, however many footprints cover it.
#pragma once

#include "game/paint/DrawClearManager.h"

#include <climits>
#include <vector>

namespace partysalon {

// Columns x0 to x1, inclusive, of row y (y counted upward).
struct CoverSpan {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

class DrawCoverManager : public DrawClearManager {
protected:
    // Lays the covered pixels of the footprint list on a working picture of width × height out
    // in runs of each row, kept to the rows 1 to height and the columns 0 to width that the
    // pixel addressing reaches.
    void coverRectangles(int width, int height);
    // Calls write(y, x0, x1) once for each run laid out, the runs of a row disjoint, the highest
    // row (the first in memory) first; the runs are gone afterwards.
    template <class Write>
    void forEachCoveredRun(Write&& write);

private:
    void coverWay(const DrawWay& way, int width, int height);
    // Footprints begin to end of the list whose edges all move one way, each meeting the one
    // before in its columns: the footprints covering any one row are then a run of the chain,
    // and their columns one run, from the first's left edge to the last's right.
    void coverChain(size_t begin, size_t end, bool rowsFall, bool columnsFall, int width, int height);
    void coverCircle(const DrawRect& rect, int width, int height);
    void coverRow(int y, int x0, int x1);
    // The row's run and the strays of the row starting at `stray`, merged; `stray` moves past
    // them.
    const std::vector<CoverSpan>& mergeRow(int y, size_t& stray);

    // Per row, the run that every footprint met so far joins; empty while first > last.
    std::vector<int> _rowFirst;
    std::vector<int> _rowLast;
    int _lowestRow = 0;
    int _highestRow = -1;
    // Runs that did not touch their row's run when they came, sorted by row before the walk.
    std::vector<CoverSpan> _strays;
    std::vector<CoverSpan> _merged;
};

template <class Write>
void DrawCoverManager::forEachCoveredRun(Write&& write) {
    size_t stray = 0;
    for (int y = _highestRow; y >= _lowestRow; --y) {
        int& first = _rowFirst[size_t(y)];
        int& last = _rowLast[size_t(y)];
        if (first > last) continue;
        if (stray < _strays.size() && _strays[stray].y == y) {
            for (const CoverSpan& run : mergeRow(y, stray)) write(run.y, run.x0, run.x1);
        } else {
            write(y, first, last);
        }
        first = INT_MAX;
        last = INT_MIN;
    }
    _strays.clear();
}

} // namespace partysalon
