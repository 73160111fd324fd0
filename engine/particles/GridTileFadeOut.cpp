#include "engine/particles/GridTileFadeOut.h"

#include "engine/base/Log.h"
#include "engine/particles/NodeGrid.h"

#include <algorithm>

namespace engine {

GridTileFadeOut::GridTileFadeOut(float duration, const GridSize& gridSize)
    : ActionInterval(duration), _gridSize(gridSize) {}

GridTileFadeOut* GridTileFadeOut::create(float duration, const GridSize& gridSize) {
    auto* action = new GridTileFadeOut(duration, gridSize);
    action->autorelease();
    return action;
}

GridTileFadeOut* GridTileFadeOut::clone() const { return create(_duration, _gridSize); }

void GridTileFadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _grid.reset();
    auto* node = dynamic_cast<NodeGrid*>(target);
    if (!node) {
        diagnostic("tile fade-out: the target is not a grid node");
        return;
    }
    _grid = TileGrid::create(_gridSize);
    node->setGrid(_grid.get());
}

float GridTileFadeOut::tileScale(float t, int column, int row, const GridSize& gridSize) {
    // The tile's place along the sweep: 0 at the bottom-left tile, 1 at the top-right one.
    const int span = std::max(1, gridSize.columns - 1 + gridSize.rows - 1);
    const float place = float(column + row) / float(span);
    // The front passes place at t · (1 + share) and the tile is gone one share later, so the
    // first tile starts at once and the last is gone exactly at the end.
    if (t >= 1) return 0; // exactly, whatever the rounding below
    const float front = std::max(t, 0.0f) * (1 + TILE_SHARE);
    return std::clamp(1 - (front - place) / TILE_SHARE, 0.0f, 1.0f);
}

void GridTileFadeOut::update(float t) {
    if (!_grid) return;
    const GridSize& size = _grid->getGridSize();
    for (int row = 0; row < size.rows; ++row)
        for (int column = 0; column < size.columns; ++column)
            _grid->setTileScale(column, row, tileScale(t, column, row, size));
}

} // namespace engine
