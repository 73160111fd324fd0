/*
 * Keeps one scale per tile in a flat array and works out tile rectangles on demand from the area
 * and counts that init fixed. A transition writes scales through setTileScale, and
 * getScaledTileRect then combines the stored scale with the whole rectangle. Nothing here follows
 * a later change of window size.
 */
#include "engine/particles/TileGrid.h"

#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

TileGrid* TileGrid::create(const GridSize& size) { return createAutoreleased<TileGrid>(size); }

bool TileGrid::init(const GridSize& size) {
    // A 4096 × 4096 grid already has a tile per few pixels of any screen.
    _size = {std::clamp(size.columns, 1, 4096), std::clamp(size.rows, 1, 4096)};
    _area = Rect(Vec2::ZERO, Director::getInstance()->getWinSize());
    _scales.assign(size_t(_size.columns) * size_t(_size.rows), 1.0f);
    return true;
}

bool TileGrid::contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < _size.columns && row < _size.rows;
}

float TileGrid::getTileScale(int column, int row) const {
    return contains(column, row) ? _scales[size_t(row) * size_t(_size.columns) + size_t(column)] : 0;
}

void TileGrid::setTileScale(int column, int row, float scale) {
    if (contains(column, row))
        _scales[size_t(row) * size_t(_size.columns) + size_t(column)] = std::clamp(scale, 0.0f, 1.0f);
}

// Does no bounds check. With an 800 point wide area and 16 columns, w is 50 and column 3 starts
// 150 points from the area's left edge.
Rect TileGrid::getTileRect(int column, int row) const {
    const float w = _area.size.width / float(_size.columns);
    const float h = _area.size.height / float(_size.rows);
    return {_area.origin.x + float(column) * w, _area.origin.y + float(row) * h, w, h};
}

// A tile outside the grid has scale 0, so it gives an empty rectangle at its would-be centre.
Rect TileGrid::getScaledTileRect(int column, int row) const {
    const Rect whole = getTileRect(column, row);
    const float s = getTileScale(column, row);
    const Size size = whole.size * s;
    return {whole.getMidX() - size.width / 2, whole.getMidY() - size.height / 2, size.width, size.height};
}

} // namespace engine
