// Which pixels the footprints of a step cover. Footprints overlap heavily (a stroke lays one
// strip per pixel of travel), so each row's covered columns are merged into runs and every
// pixel is counted once, however many footprints cover it.
#pragma once

#include "game/paint/DrawClearManager.h"

#include <vector>

// Columns x0 to x1, inclusive, of row y (y counted upward).
struct CoverSpan {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

class DrawCoverManager : public DrawClearManager {
protected:
    // The covered pixels of the footprint list on a working picture of width × height, as
    // disjoint runs of each row, kept to the rows 1 to height and the columns 0 to width
    // that the pixel addressing reaches.
    const std::vector<CoverSpan>& coverRectangles(int width, int height);

private:
    bool extendsChain(size_t next);
    void coverChain(int width, int height);
    void coverCircle(const DrawRect& rect, int width, int height);
    void coverRow(int y, int x0, int x1);
    void collectSpans();

    // Strips in a row of the list whose edges all move one way, each meeting the one before:
    // the strips covering any one row are then a run of the chain, and their columns one run
    // from the first's left edge to the last's right edge. A stroke's strips make one chain.
    size_t _chainBegin = 0;
    size_t _chainEnd = 0;
    int _chainRows = 0;    // +1 the edges move up the chain, -1 down, 0 not yet known
    int _chainColumns = 0; // the same for the columns
    // Per row, the run that every footprint met so far joins; empty while first > last.
    std::vector<int> _rowFirst;
    std::vector<int> _rowLast;
    int _lowestRow = 0;
    int _highestRow = -1;
    // Runs that did not touch their row's run when they came; merged at the end.
    std::vector<CoverSpan> _strays;
    std::vector<CoverSpan> _spans;
};
