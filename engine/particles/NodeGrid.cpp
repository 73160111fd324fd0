/*
 * Draws the node's subtree directly, or into a layer that is then shown as one scaled piece per
 * tile, leaving out tiles whose scale is 0.
 */
#include "engine/particles/NodeGrid.h"

#include "engine/graphics/Renderer.h"

#include <vector>

namespace engine {

NodeGrid* NodeGrid::create() { return createAutoreleased<NodeGrid>(); }

void NodeGrid::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    // The layer is opened only when there is a grid; once opened it must reach endLayer(), even
    // with no tiles left.
    if (!_grid || !renderer.beginLayer()) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    Node::visit(renderer, parentToWorld);
    const TileGrid& grid = *_grid;
    std::vector<LayerTile> tiles;
    tiles.reserve(size_t(grid.getGridSize().columns) * size_t(grid.getGridSize().rows));
    for (int row = 0; row < grid.getGridSize().rows; ++row)
        for (int column = 0; column < grid.getGridSize().columns; ++column)
            if (grid.getTileScale(column, row) > 0)
                tiles.push_back({grid.getTileRect(column, row), grid.getScaledTileRect(column, row)});
    renderer.endLayer(tiles.data(), tiles.size());
}

} // namespace engine
