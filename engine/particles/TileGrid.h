// The tiles a grid node's content is cut into for a tile transition: columns × rows equal
// tiles over the window, each drawn scaled about its own centre (1 whole, 0 gone). Column 0 is
// the left edge and row 0 the bottom edge.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

#include <vector>

namespace engine {

struct GridSize {
    int columns = 0;
    int rows = 0;

    constexpr GridSize() = default;
    constexpr GridSize(int columns_, int rows_) : columns(columns_), rows(rows_) {}
    constexpr bool operator==(const GridSize& o) const { return columns == o.columns && rows == o.rows; }
};

class TileGrid : public Ref {
public:
    // Over the window as it is now; every tile whole. Sizes below 1 become 1.
    static TileGrid* create(const GridSize& size);
    bool init(const GridSize& size);

    const GridSize& getGridSize() const { return _size; }
    // The window rectangle the grid covers, in window points.
    const Rect& getArea() const { return _area; }

    // Tiles outside the grid read as 0 and ignore writes.
    float getTileScale(int column, int row) const;
    void setTileScale(int column, int row, float scale);
    // The tile's place in the window, whole.
    Rect getTileRect(int column, int row) const;
    // The part of the window the tile covers now: its rectangle scaled about its centre.
    Rect getScaledTileRect(int column, int row) const;

private:
    bool contains(int column, int row) const;

    GridSize _size;
    Rect _area;
    std::vector<float> _scales; // row-major, bottom row first
};

} // namespace engine
