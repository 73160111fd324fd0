// A tile transition that clears a grid node: its content, cut into tiles, shrinks away tile by
// tile in a sweep from the bottom-left corner to the top-right one. When it ends every tile is
// gone and the grid stays in place, so the content stays hidden until its owner removes it.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/particles/TileGrid.h"

namespace engine {

class NodeGrid;

class GridTileFadeOut : public ActionInterval {
public:
    // The share of the run during which one tile shrinks; the sweep's front crosses the grid
    // in the rest.
    static constexpr float TILE_SHARE = 0.2f;

    static GridTileFadeOut* create(float duration, const GridSize& gridSize);

    // The target must be a NodeGrid (other nodes are left alone); it gets a fresh grid.
    void startWithTarget(Node* target) override;
    void update(float t) override;

    GridTileFadeOut* clone() const override;

    // The scale of a tile at progress t (0 to 1) of the sweep.
    static float tileScale(float t, int column, int row, const GridSize& gridSize);

private:
    GridTileFadeOut(float duration, const GridSize& gridSize);

    GridSize _gridSize;
    RefPtr<TileGrid> _grid;
};

} // namespace engine
