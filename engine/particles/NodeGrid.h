// A node whose children are drawn through a tile grid while it has one: the renderer draws
// them into a window-sized picture and shows it tile by tile (TileGrid). Without a grid the
// children are drawn as usual. Tile transitions (GridTileFadeOut) give it its grid.
#pragma once

#include "engine/base/Ref.h"
#include "engine/particles/TileGrid.h"
#include "engine/scene/Node.h"

namespace engine {

class NodeGrid : public Node {
public:
    static NodeGrid* create();

    TileGrid* getGrid() const { return _grid.get(); }
    // Null goes back to drawing the children directly.
    void setGrid(TileGrid* grid) { _grid = grid; }

    // With a grid, through a layer of the renderer (directly when it has none).
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<TileGrid> _grid;
};

} // namespace engine
