/*
 * Queues draw calls as data and sends them to SDL on submit, leaving out what nobody would see.
 * Queuing copies vertices, edges, points and cells into shared arrays and notes for each draw the
 * pixels it may reach and those it surely covers. On submit, cull walks the draws from last to
 * first against a CoverMask, then sendAll issues the remaining ones in their queued order. For a
 * retained target that starts with a clear, the previous frame is kept as a record, and findDamage
 * and redrawDamage repaint just the tiles where the two differ. Target and clip must be set before
 * the draws they apply to, since each draw takes a copy of them.
 */
#include "engine/render/DrawQueue.h"

#include "engine/render/SdlCallLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

using Cell = Texture2D::Cell;

// The GPU snaps vertices to a sub-pixel grid, so a pixel centre this close to an edge may fall
// on either side of it: reaches are grown and coverings shrunk by as much.
constexpr float SNAP = 1.0f / 64;
// Whole-pixel bounds far outside any target, for coordinates that are not.
constexpr float FAR = 1 << 24;

// Two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner 2, so the four
// corners must be given in order around the quad, not row by row.
const int QUAD_ORDER[6] = {0, 1, 2, 0, 2, 3};

// Clamping to FAR keeps the conversion to int, and the + 1 that callers add, within range. A NaN
// would pass through the clamp and its conversion is undefined, so callers check Extent::finite
// first.
int floorPixel(float v) { return int(std::floor(std::clamp(v, -FAR, FAR))); }
int ceilPixel(float v) { return int(std::ceil(std::clamp(v, -FAR, FAR))); }

// Bounds in float pixels. When finite is false the four numbers mean nothing, and users fall back
// to the draw's whole bounds or to no coverage.
struct Extent {
    float minX, minY, maxX, maxY;
    bool finite;
};

// Starts from the first vertex, so count must be at least 1. Comparisons with NaN are false and
// could leave a NaN unnoticed in the bounds, hence the separate finite flag.
Extent extentOf(const SDL_Vertex* vertices, size_t count) {
    Extent e{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y, true};
    for (size_t i = 0; i < count; ++i) {
        const SDL_FPoint& p = vertices[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) e.finite = false;
        e.minX = std::min(e.minX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxX = std::max(e.maxX, p.x);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

Extent extentOf(const SDL_FPoint p[4]) {
    Extent e{p[0].x, p[0].y, p[0].x, p[0].y, true};
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) e.finite = false;
        e.minX = std::min(e.minX, p[i].x);
        e.minY = std::min(e.minY, p[i].y);
        e.maxX = std::max(e.maxX, p[i].x);
        e.maxY = std::max(e.maxY, p[i].y);
    }
    return e;
}

// The two values of an axis may come in either order, so a mirrored rectangle, with x0 right of
// x1, gives the same extent as an unmirrored one.
Extent extentOf(float x0, float x1, float y0, float y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
            std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)};
}

// A pixel is filled when its centre falls inside: these pixels may be, whichever way the
// edges round...
PixelBox reachOf(const Extent& e) {
    // With minX 10.5 and maxX 20.5, both edges lie on pixel centres: ceil(9.98) gives 10 and
    // floor(20.02) + 1 gives 21, so pixels 10 to 20 may be touched. The end is exclusive, as in
    // the other pixel boxes.
    return {ceilPixel(e.minX - 0.5f - SNAP), ceilPixel(e.minY - 0.5f - SNAP), floorPixel(e.maxX - 0.5f + SNAP) + 1,
            floorPixel(e.maxY - 0.5f + SNAP) + 1};
}

// ...and these surely are, for an axis-aligned rectangle.
PixelBox coveredBy(const Extent& e) {
    // The same edges 10.5 and 20.5 give floor(10.02) + 1 = 11 and ceil(19.98) = 20, so just pixels
    // 11 to 19 count as covered. Pixels 10 and 20 are left out since rounding may go either way. A
    // narrow rectangle can yield an empty box.
    return {floorPixel(e.minX - 0.5f + SNAP) + 1, floorPixel(e.minY - 0.5f + SNAP) + 1, ceilPixel(e.maxX - 0.5f - SNAP),
            ceilPixel(e.maxY - 0.5f - SNAP)};
}

// The two alternatives are a first edge that runs horizontally and one that runs vertically. The
// comparison is exact: a quad off by the smallest amount takes the stricter route through
// insideTurned, which costs some coverage but claims no pixel wrongly.
bool axisAligned(const SDL_Vertex c[4]) {
    const auto p = [c](int i) { return c[i].position; };
    return (p(0).y == p(1).y && p(1).x == p(2).x && p(2).y == p(3).y && p(3).x == p(0).x) ||
        (p(0).x == p(1).x && p(1).y == p(2).y && p(2).x == p(3).x && p(3).y == p(0).y);
}

// For a turned or slanted quad: an axis-aligned rectangle inside it, between the middle two
// of its corners either way, grown no nearer than a pixel to its edges; empty when that does
// not lie inside (a quad slanted too far).
Extent insideTurned(const SDL_FPoint c[4]) {
    // The x and y values are sorted apart from each other, so xs[1] and xs[2] are the middle two
    // whichever corners they belong to. Corners (10,0), (110,10), (100,110), (0,100) give 0, 10,
    // 100, 110 on both axes and so a box from 11 to 99.
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = c[i].x;
        ys[i] = c[i].y;
    }
    std::sort(xs, xs + 4);
    std::sort(ys, ys + 4);
    const Extent box{xs[1] + 1, ys[1] + 1, xs[2] - 1, ys[2] - 1, true};
    // A quad turned by 45 degrees has its middle values together and ends here with no box. The
    // false flag is how "no rectangle" is reported to callers, which then leave the draw's covers
    // unset.
    if (!(box.minX < box.maxX && box.minY < box.maxY)) return {0, 0, 0, 0, false};
    // Inside a convex quad, a point lies on the same side of every edge.
    const auto side = [&](int i, float x, float y) {
        const SDL_FPoint& a = c[i];
        const SDL_FPoint& b = c[(i + 1) % 4];
        // Cross product of the edge and the vector to the point; its sign tells the side. It is
        // worked out in double because the products of large float coordinates would lose the
        // digits that decide the sign.
        return (double(b.x) - a.x) * (double(y) - a.y) - (double(b.y) - a.y) * (double(x) - a.x);
    };
    int positive = 0, negative = 0;
    for (const SDL_FPoint& p : {SDL_FPoint{box.minX, box.minY}, SDL_FPoint{box.maxX, box.minY},
                                SDL_FPoint{box.maxX, box.maxY}, SDL_FPoint{box.minX, box.maxY}})
        for (int i = 0; i < 4; ++i) {
            const double s = side(i, p.x, p.y);
            positive += s > 0;
            negative += s < 0;
        }
    // Four box corners against four edges make 16 tests. All must agree, and either sign will do
    // because the quad may wind either way. A corner exactly on an edge counts for neither sign
    // and rejects the box.
    if (positive != 16 && negative != 16) return {0, 0, 0, 0, false};
    return box;
}

// The area of a convex polygon inside the box.
double shoelace(const SDL_FPoint* polygon, int n) {
    // Sums the cross products of neighbouring corners, which gives twice the signed area. The
    // absolute value at the end makes the winding irrelevant, and with no corners the result is 0.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& a = polygon[i];
        const SDL_FPoint& b = polygon[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

// Cuts the polygon by the four sides of the box in turn and measures what is left. A convex
// polygon gains at most one corner per side, so a quad ends with at most eight. The result feeds
// the pixel statistics and does not decide what is drawn.
double clippedArea(const SDL_FPoint* corners, int count, const PixelBox& box) {
    bool within = true;
    for (int i = 0; i < count && within; ++i)
        within = corners[i].x >= float(box.x0) && corners[i].x <= float(box.x1) && corners[i].y >= float(box.y0) &&
            corners[i].y <= float(box.y1);
    // A polygon wholly within the box needs no cutting.
    if (within) return shoelace(corners, count);
    SDL_FPoint polygon[16];
    SDL_FPoint next[16];
    std::copy(corners, corners + count, polygon);
    int n = count;
    // Each side of the box in turn keeps the part of the polygon on its inner side.
    for (int side = 0; side < 4 && n > 0; ++side) {
        const bool across = side < 2; // a left or right side
        // Sides run left, right, top, bottom. The even ones keep values at or above the edge and
        // the odd ones values at or below it, which is what inside relies on.
        const float edge = float(side == 0 ? box.x0 : side == 1 ? box.x1 : side == 2 ? box.y0 : box.y1);
        const auto inside = [&](const SDL_FPoint& p) {
            const float v = across ? p.x : p.y;
            return side % 2 == 0 ? v >= edge : v <= edge;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint& a = polygon[i];
            const SDL_FPoint& b = polygon[(i + 1) % n];
            const bool aIn = inside(a), bIn = inside(b);
            // For the square 0..10 cut at x = 4, corner (0,0) is kept, the way to (10,0) crosses
            // at t = 0.4 and adds (4,0), and the way back from (10,10) to (0,10) adds (4,10). What
            // remains has area 40.
            if (aIn) next[m++] = a;
            if (aIn == bIn) continue;
            // Reached only when one end is inside and the other is not, so the two differ along
            // this axis and the divisor is not zero.
            const float t = across ? (edge - a.x) / (b.x - a.x) : (edge - a.y) / (b.y - a.y);
            // The crossing takes the edge value itself instead of an interpolated one, so rounding
            // cannot put the new point on the wrong side of the edge just cut.
            next[m++] = across ? SDL_FPoint{edge, a.y + t * (b.y - a.y)} : SDL_FPoint{a.x + t * (b.x - a.x), edge};
        }
        std::copy(next, next + m, polygon);
        n = m;
    }
    return shoelace(polygon, n);
}

// The exact overlap with fractions of pixels, not a count of filled pixels. A rectangle beside the
// box would give a negative width or height, which counts as 0.
double rectArea(const Extent& e, const PixelBox& box) {
    if (!e.finite) return 0;
    const double w = std::min<double>(e.maxX, box.x1) - std::max<double>(e.minX, box.x0);
    const double h = std::min<double>(e.maxY, box.y1) - std::max<double>(e.minY, box.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// first must lie in 0..63, since shifting a 64-bit value by 64 is undefined. That is why bitsBelow
// answers an end of 64 by itself. bitsFrom(3) & bitsBelow(6) leaves bits 3, 4 and 5.
uint64_t bitsFrom(int first) { return ~uint64_t(0) << first; }                    // bits first..63
uint64_t bitsBelow(int end) { return end >= 64 ? ~uint64_t(0) : ~bitsFrom(end); } // bits 0..end-1

} // namespace

// Boxes that do not meet give a start beyond the end: x from 0 to 4 with x from 6 to 9 makes x0 =
// 6 and x1 = 4. Callers therefore test empty() before they loop or index with the result.
PixelBox PixelBox::intersection(const PixelBox& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

// The smallest box around both, which may hold pixels of neither. Empty boxes are passed over so
// that their coordinates do not stretch the result.
PixelBox PixelBox::unionWith(const PixelBox& b) const {
    if (empty()) return b;
    if (b.empty()) return *this;
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
}

// CoverMask -----------------------------------------------------------------------------------

void CoverMask::reset(int width, int height) {
    // A new size rebuilds the bits, each row starting on a word of its own: a width of 100 takes
    // two words. With an unchanged size only the rows between the marked bounds are wiped, and
    // after a whole-target mark there is nothing to wipe.
    if (width != _width || height != _height) {
        _width = std::max(0, width);
        _height = std::max(0, height);
        _words = (size_t(_width) + 63) / 64;
        _bits.assign(_words * size_t(_height), 0);
    } else if (!_marked.empty() && !_whole) {
        std::fill(_bits.begin() + std::ptrdiff_t(size_t(_marked.y0) * _words),
                  _bits.begin() + std::ptrdiff_t(size_t(_marked.y1) * _words), 0);
    }
    _marked = PixelBox();
    _whole = false;
}

void CoverMask::mark(const PixelBox& area) {
    const PixelBox target{0, 0, _width, _height};
    const PixelBox box = area.intersection(target);
    // Once the whole target is marked, further marks add nothing and must not set bits: reset
    // would not clear them.
    if (box.empty() || _whole) return;
    // The whole target, as a backdrop covers it: nothing before it shows, and no bit needs
    // setting.
    if (box.contains(target)) {
        // Bits set earlier are cleared now, because reset skips the clearing when _whole is set
        // and would carry them into the next pass.
        if (!_marked.empty())
            std::fill(_bits.begin() + std::ptrdiff_t(size_t(_marked.y0) * _words),
                      _bits.begin() + std::ptrdiff_t(size_t(_marked.y1) * _words), 0);
        _marked = target;
        _whole = true;
        return;
    }
    // _marked is a bounding box around the set bits, not proof of coverage. It limits what covers
    // and touches look at and which rows reset clears.
    _marked = _marked.unionWith(box);
    // Taking x1 - 1 keeps a box that ends on a word boundary from touching the word after it. For
    // x 10 to 70 the first word gets bits 10..63 and the second bits 0..5; for an end at 64 the
    // tail is a full word.
    const size_t first = size_t(box.x0) / 64, last = size_t(box.x1 - 1) / 64;
    const uint64_t head = bitsFrom(box.x0 % 64), tail = bitsBelow((box.x1 - 1) % 64 + 1);
    for (int y = box.y0; y < box.y1; ++y) {
        uint64_t* row = _bits.data() + size_t(y) * _words;
        // When the box starts and ends in the same word, both masks must hold at once; setting
        // head and tail one after the other would fill the word on both sides of the box.
        if (first == last) {
            row[first] |= head & tail;
            continue;
        }
        row[first] |= head;
        for (size_t w = first + 1; w < last; ++w) row[w] = ~uint64_t(0);
        row[last] |= tail;
    }
}

// True when each pixel of the box is marked. An empty box answers false, so callers deal with it
// themselves. The test against _marked also keeps the bit lookups below within the array.
bool CoverMask::covers(const PixelBox& box) const {
    if (box.empty() || !_marked.contains(box)) return false;
    // Needed for a right answer as well as for speed, since a whole-target mark leaves the bits at
    // zero.
    if (_whole) return true;
    // Most boxes that are not covered show it in the middle or at a corner.
    const auto marked = [this](int x, int y) {
        return (_bits[size_t(y) * _words + size_t(x) / 64] >> (x % 64) & 1) != 0;
    };
    const int midX = (box.x0 + box.x1) / 2, midY = (box.y0 + box.y1) / 2;
    // Five single lookups first, then the full scan by words. Passing them proves nothing yet, as
    // a gap may lie anywhere between.
    if (!marked(midX, midY) || !marked(box.x0, box.y0) || !marked(box.x1 - 1, box.y1 - 1) ||
        !marked(box.x0, box.y1 - 1) || !marked(box.x1 - 1, box.y0))
        return false;
    const size_t first = size_t(box.x0) / 64, last = size_t(box.x1 - 1) / 64;
    const uint64_t head = bitsFrom(box.x0 % 64), tail = bitsBelow((box.x1 - 1) % 64 + 1);
    for (int y = box.y0; y < box.y1; ++y) {
        const uint64_t* row = _bits.data() + size_t(y) * _words;
        if (first == last) {
            if ((row[first] & head & tail) != (head & tail)) return false;
            continue;
        }
        if ((row[first] & head) != head || (row[last] & tail) != tail) return false;
        for (size_t w = first + 1; w < last; ++w)
            if (row[w] != ~uint64_t(0)) return false;
    }
    return true;
}

// True when at least one pixel of the area is marked, where covers asks for all of them. Cutting
// the area to _marked first keeps the word indexes valid.
bool CoverMask::touches(const PixelBox& area) const {
    const PixelBox box = area.intersection(_marked);
    if (box.empty()) return false;
    if (_whole) return true;
    const size_t first = size_t(box.x0) / 64, last = size_t(box.x1 - 1) / 64;
    const uint64_t head = bitsFrom(box.x0 % 64), tail = bitsBelow((box.x1 - 1) % 64 + 1);
    for (int y = box.y0; y < box.y1; ++y) {
        const uint64_t* row = _bits.data() + size_t(y) * _words;
        if (first == last) {
            if (row[first] & head & tail) return true;
            continue;
        }
        if ((row[first] & head) || (row[last] & tail)) return true;
        for (size_t w = first + 1; w < last; ++w)
            if (row[w]) return true;
    }
    return false;
}

// DrawQueue -----------------------------------------------------------------------------------

void DrawQueue::setTarget(int width, int height, bool retained) {
    _width = width;
    _height = height;
    _retained = retained;
}

// The rectangle is copied, and it applies to draws queued from here on; those already queued keep
// theirs. Null turns clipping off.
void DrawQueue::setClip(const SDL_Rect* clip) {
    _clipped = clip != nullptr;
    if (clip) _clip = *clip;
}

// A clip that lies outside the target leaves an empty box, and draws queued under it are then
// skipped in cull as outside.
PixelBox DrawQueue::bounds() const {
    const PixelBox target{0, 0, _width, _height};
    if (!_clipped) return target;
    return target.intersection({_clip.x, _clip.y, _clip.x + _clip.w, _clip.y + _clip.h});
}

// Copies the clip state into the draw, so later setClip calls do not alter it. Reach, covers and
// pixels are left for the caller to fill in.
DrawQueue::Draw DrawQueue::started(Kind kind) const {
    Draw draw;
    draw.kind = kind;
    draw.clipped = _clipped;
    draw.clip = _clip;
    draw.bounds = bounds();
    return draw;
}

// columns and rows count pieces, one less than the number of grid edges along each axis.
DrawQueue::Draw DrawQueue::startedGrid(Kind kind, SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend,
                                       int columns, int rows) const {
    Draw draw = started(kind);
    draw.texture = texture;
    draw.color = color;
    draw.blend = blend;
    draw.columns = columns;
    draw.rows = rows;
    return draw;
}

void DrawQueue::clear(const SDL_Color& color) {
    Draw draw = started(Kind::CLEAR);
    draw.color = color;
    // SDL_RenderClear fills the whole target whatever the clip, so the clipped bounds from started
    // are replaced. As it covers everything, no draw before the last clear of a frame is sent when
    // hidden draws are skipped.
    draw.bounds = {0, 0, _width, _height};
    draw.reach = draw.bounds;
    draw.covers = draw.bounds;
    draw.pixels = double(_width) * double(_height);
    _draws.push_back(draw);
}

void DrawQueue::quad(SDL_Texture* texture, const SDL_Vertex corners[4], SDL_BlendMode blend, bool opaque) {
    Draw draw = started(Kind::QUAD);
    draw.texture = texture;
    // With opaque set, the caller vouches that no pixel of the quad lets anything through. That
    // turns blending off and allows the quad to hide earlier draws; a blended quad gets no covers.
    draw.blend = opaque ? SDL_BLENDMODE_NONE : blend;
    const Extent extent = extentOf(corners, 4);
    if (extent.finite) {
        draw.reach = reachOf(extent).intersection(draw.bounds);
        const SDL_FPoint points[4] = {corners[0].position, corners[1].position, corners[2].position,
                                      corners[3].position};
        if (opaque) {
            const Extent inside = axisAligned(corners) ? extent : insideTurned(points);
            if (inside.finite) draw.covers = coveredBy(inside).intersection(draw.bounds);
        }
        draw.pixels = clippedArea(points, 4, draw.bounds);
    } else {
        // With a corner that is infinite or NaN, the quad might land anywhere within its bounds,
        // so it counts as reaching all of them and covering none.
        draw.reach = draw.bounds;
    }
    // An index and not a pointer, since _vertices may move in memory as it grows.
    draw.firstVertex = _vertices.size();
    draw.vertexCount = 4;
    _vertices.insert(_vertices.end(), corners, corners + 4);
    _draws.push_back(draw);
}

// Each three vertices make a triangle. These draws claim no covers, so they hide nothing queued
// before them, though they can be hidden themselves.
void DrawQueue::triangles(SDL_Texture* texture, const SDL_Vertex* vertices, size_t count, SDL_BlendMode blend) {
    if (count == 0) return;
    Draw draw = started(Kind::TRIANGLES);
    draw.texture = texture;
    draw.blend = blend;
    const Extent extent = extentOf(vertices, count);
    draw.reach = extent.finite ? reachOf(extent).intersection(draw.bounds) : draw.bounds;
    if (extent.finite) {
        // Areas add up per triangle, so pixels under two of them count twice. Writing the test as
        // i + 2 < count avoids an unsigned underflow for counts below 2.
        for (size_t i = 0; i + 2 < count; i += 3) {
            const SDL_FPoint points[3] = {vertices[i].position, vertices[i + 1].position, vertices[i + 2].position};
            draw.pixels += clippedArea(points, 3, draw.bounds);
        }
    }
    draw.firstVertex = _vertices.size();
    draw.vertexCount = count;
    _vertices.insert(_vertices.end(), vertices, vertices + count);
    _draws.push_back(draw);
}

// A grid of axis-aligned pieces. us must match xs and vs must match ys in length, and cells holds
// one entry per piece, row by row. Fewer than two edges along an axis make no piece, and nothing
// is queued.
void DrawQueue::pieces(SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend, const std::vector<float>& xs,
                       const std::vector<float>& us, const std::vector<float>& ys, const std::vector<float>& vs,
                       const std::vector<Texture2D::Cell>& cells) {
    if (xs.size() < 2 || ys.size() < 2) return;
    Draw draw = startedGrid(Kind::PIECES, texture, color, blend, int(xs.size()) - 1, int(ys.size()) - 1);
    // The vertical edges come first, then the horizontal ones, so the latter start at firstEdge +
    // columns + 1. Three xs and two ys make two pieces and five edges.
    draw.firstEdge = _edges.size();
    for (size_t i = 0; i < xs.size(); ++i) _edges.push_back({xs[i], us[i]});
    for (size_t i = 0; i < ys.size(); ++i) _edges.push_back({ys[i], vs[i]});
    draw.firstCell = _cells.size();
    _cells.insert(_cells.end(), cells.begin(), cells.end());
    // _kept runs parallel to _cells, so firstCell serves as the start in both.
    _kept.resize(_cells.size(), 0);
    // The first and last edges stand for the whole grid, which holds as long as xs and ys each run
    // in one direction, rising or falling.
    const Extent whole = extentOf(xs.front(), xs.back(), ys.front(), ys.back());
    draw.reach = whole.finite ? reachOf(whole).intersection(draw.bounds) : draw.bounds;
    draw.pixels = rectArea(whole, draw.bounds);
    _draws.push_back(draw);
}

void DrawQueue::turnedPieces(SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend,
                             const std::vector<SDL_FPoint>& points, const std::vector<float>& us,
                             const std::vector<float>& vs, const std::vector<Texture2D::Cell>& cells) {
    // points holds the grid row by row, one per crossing of a u and a v. A count that does not
    // match would make turnedCorners read outside it.
    if (us.size() < 2 || vs.size() < 2 || points.size() != us.size() * vs.size()) return;
    Draw draw = startedGrid(Kind::TURNED, texture, color, blend, int(us.size()) - 1, int(vs.size()) - 1);
    draw.firstPoint = _points.size();
    _points.insert(_points.end(), points.begin(), points.end());
    draw.firstEdge = _edges.size();
    // Positions come from _points here, so the pixel half of each edge stays 0 and just the
    // texture half is used.
    for (float u : us) _edges.push_back({0, u});
    for (float v : vs) _edges.push_back({0, v});
    draw.firstCell = _cells.size();
    _cells.insert(_cells.end(), cells.begin(), cells.end());
    _kept.resize(_cells.size(), 0);
    // The outer corners in order around the grid. With two columns and one row there are six
    // points, and the corners are numbers 0, 2, 5 and 3.
    const SDL_FPoint outer[4] = {points.front(), points[size_t(draw.columns)], points.back(),
                                 points[points.size() - 1 - size_t(draw.columns)]};
    const Extent whole = extentOf(outer);
    if (!whole.finite) {
        draw.reach = draw.bounds;
        _draws.push_back(draw);
        return;
    }
    draw.reach = reachOf(whole).intersection(draw.bounds);
    // Tested on the reach before it is cut to the bounds, since the cut one would fit in any case.
    // cullTurned may then leave out clipping.
    draw.inside = draw.bounds.contains(reachOf(whole));
    // One piece that is not opaque is enough to give up the coverage of the whole quad, since the
    // box from insideTurned could include that piece.
    if (std::all_of(cells.begin(), cells.end(), [](Cell c) { return c == Cell::OPAQUE; })) {
        const Extent inside = insideTurned(outer);
        if (inside.finite) draw.covers = coveredBy(inside).intersection(draw.bounds);
    }
    draw.pixels = clippedArea(outer, 4, draw.bounds);
    _draws.push_back(draw);
}

// Around the piece: its top-left, top-right, bottom-right and bottom-left grid points.
void DrawQueue::turnedCorners(const Draw& draw, int column, int row, SDL_FPoint corners[4]) const {
    const SDL_FPoint* grid = _points.data() + draw.firstPoint;
    // A row of points is one longer than a row of pieces. With two columns, the piece in column 1
    // of row 0 has its top at 1 and its bottom at 4, so its corners are points 1, 2, 5 and 4.
    const size_t across = size_t(draw.columns) + 1;
    const size_t top = size_t(row) * across + size_t(column), bottom = top + across;
    corners[0] = grid[top];
    corners[1] = grid[top + 1];
    corners[2] = grid[bottom + 1];
    corners[3] = grid[bottom];
}

double DrawQueue::pieceArea(const Draw& draw, int column, int row) const {
    const Edge* across = _edges.data() + draw.firstEdge;
    const Edge* down = across + draw.columns + 1;
    return rectArea(extentOf(across[column].pixel, across[column + 1].pixel, down[row].pixel, down[row + 1].pixel),
                    draw.bounds);
}

// Decides piece by piece what to draw, adds the area of the kept ones to filled, and then marks
// the opaque ones in the mask. The order matters: pieces marked before the test would hide
// themselves. Returns false when no piece is left.
bool DrawQueue::cullPieces(const Draw& draw, double& filled) {
    const Cell* cells = _cells.data() + draw.firstCell;
    uint8_t* kept = _kept.data() + draw.firstCell;
    const Edge* across = _edges.data() + draw.firstEdge;
    const Edge* down = across + draw.columns + 1;
    // The pixels each column and each row of pieces may reach.
    const auto reach = [&draw](float x0, float x1, float y0, float y1) {
        const Extent e = extentOf(x0, x1, y0, y1);
        return e.finite ? reachOf(e) : draw.bounds;
    };
    // Columns and rows are rounded once each and combined per piece below. The zeros fill the axis
    // that is not used: only x0 and x1 are read from _reachAcross, and y0 and y1 from _reachDown.
    _reachAcross.clear();
    for (int column = 0; column < draw.columns; ++column)
        _reachAcross.push_back(reach(across[column].pixel, across[column + 1].pixel, 0, 0));
    _reachDown.clear();
    for (int row = 0; row < draw.rows; ++row) _reachDown.push_back(reach(0, 0, down[row].pixel, down[row + 1].pixel));
    bool any = false;
    for (int row = 0; row < draw.rows; ++row)
        for (int column = 0; column < draw.columns; ++column) {
            const size_t i = size_t(row) * size_t(draw.columns) + size_t(column);
            // Written for each piece, since redrawDamage runs the cull several times over the same
            // flags.
            kept[i] = 0;
            if (cells[i] == Cell::EMPTY) continue;
            const PixelBox& x = _reachAcross[size_t(column)];
            const PixelBox& y = _reachDown[size_t(row)];
            const PixelBox box = PixelBox{x.x0, y.y0, x.x1, y.y1}.intersection(draw.bounds);
            if (box.empty() || _mask.covers(box)) continue;
            kept[i] = 1;
            any = true;
            filled += pieceArea(draw, column, row);
        }
    // Opaque pieces side by side hide what lies under them as one: a pixel whose centre lies
    // on the edge between two of them is filled by one or the other, whichever way it rounds.
    const auto covered = [&](int first, int end, int top, int bottom) {
        const Extent e = extentOf(across[first].pixel, across[end].pixel, down[top].pixel, down[bottom].pixel);
        return e.finite ? coveredBy(e).intersection(draw.bounds) : PixelBox();
    };
    if (std::all_of(cells, cells + size_t(draw.rows) * size_t(draw.columns),
                    [](Cell c) { return c == Cell::OPAQUE; })) {
        // A fully opaque grid is marked in one go, with no runs to match and no seams to close.
        _mask.mark(covered(0, draw.columns, 0, draw.rows));
        return any;
    }
    _runs[0].clear();
    for (int row = 0; row < draw.rows; ++row) {
        // The two lists take turns as the current row and the one above, so their memory is
        // reused. For row 0 the list above still holds runs of an earlier grid and is emptied.
        std::vector<OpaqueRun>& above = _runs[row % 2 == 0 ? 1 : 0];
        std::vector<OpaqueRun>& runs = _runs[row % 2];
        if (row == 0) above.clear();
        runs.clear();
        for (int column = 0; column < draw.columns;) {
            if (cells[size_t(row) * size_t(draw.columns) + size_t(column)] != Cell::OPAQUE) {
                ++column;
                continue;
            }
            int end = column;
            while (end < draw.columns && cells[size_t(row) * size_t(draw.columns) + size_t(end)] == Cell::OPAQUE) ++end;
            runs.push_back({column, end, covered(column, end, row, row + 1)});
            _mask.mark(runs.back().box);
            column = end;
        }
        // Each run's box was shrunk at its edges, so two opaque runs that meet at y = 20.5 leave a
        // gap: the upper one ends at 20 and the lower one starts at 21. Pixel row 20 is filled by
        // one or the other and may be marked. An edge at 20 leaves no gap.
        for (const OpaqueRun& a : above)
            for (const OpaqueRun& b : runs) {
                const int first = std::max(a.first, b.first), end = std::min(a.end, b.end);
                if (first >= end || a.box.empty() || b.box.empty()) continue;
                // At most one row of pixels has its centre that near the edge.
                const PixelBox& upper = a.box.y0 < b.box.y0 ? a.box : b.box;
                // Which box is upper goes by pixels, not by row number, because the rows of a
                // flipped grid run upwards.
                const PixelBox& lower = a.box.y0 < b.box.y0 ? b.box : a.box;
                if (lower.y0 - upper.y1 != 1) continue;
                // Only the columns both runs share close the gap, and only the x range of this box
                // is used; the y range is the gap itself.
                const PixelBox seam = covered(first, end, row, row + 1);
                _mask.mark({seam.x0, upper.y1, seam.x1, lower.y0});
            }
    }
    return any;
}

bool DrawQueue::cullTurned(const Draw& draw, double& filled) {
    const Cell* cells = _cells.data() + draw.firstCell;
    uint8_t* kept = _kept.data() + draw.firstCell;
    // Where nothing after it hides any of it, and it lies within its bounds, every piece with
    // something to show is drawn whole: weighing them one by one would keep them all.
    const bool open = draw.inside && !_mask.touches(draw.reach);
    bool any = false;
    for (int row = 0; row < draw.rows; ++row)
        for (int column = 0; column < draw.columns; ++column) {
            const size_t i = size_t(row) * size_t(draw.columns) + size_t(column);
            kept[i] = 0;
            if (cells[i] == Cell::EMPTY) continue;
            SDL_FPoint corners[4];
            turnedCorners(draw, column, row, corners);
            // With no clipping and nothing on top, the plain area is exact and no lookups in the
            // mask are needed.
            if (open) {
                kept[i] = 1;
                any = true;
                filled += shoelace(corners, 4);
                continue;
            }
            // The piece is judged by its bounding box, which is larger than the turned piece
            // itself. It may be kept although hidden, but is not dropped while part of it could
            // show.
            const Extent e = extentOf(corners);
            const PixelBox box = e.finite ? reachOf(e).intersection(draw.bounds) : draw.bounds;
            if (box.empty() || _mask.covers(box)) continue;
            kept[i] = 1;
            any = true;
            filled += clippedArea(corners, 4, draw.bounds);
        }
    // Marked after the loop so that the pieces are not tested against their own quad. covers is
    // set just for grids whose cells are all opaque.
    if (!draw.covers.empty()) _mask.mark(draw.covers);
    return any;
}

// Empties the vertex and index lists for a new draw but keeps their memory. The returned pointers
// lead into _cells, _kept and _edges and hold until one of those grows.
DrawQueue::PieceGrid DrawQueue::startPieces(const Draw& draw) {
    for (int list = 0; list < 2; ++list) {
        _pieceVertices[list].clear();
        _pieceIndices[list].clear();
    }
    const Edge* across = _edges.data() + draw.firstEdge;
    return {_cells.data() + draw.firstCell, _kept.data() + draw.firstCell, across, across + draw.columns + 1};
}

// Each kept piece on its own, so that pieces side by side share whole edges and meet without
// a gap however the quad is turned.
void DrawQueue::submitTurned(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log) {
    const auto [cells, kept, across, down] = startPieces(draw);
    for (int row = 0; row < draw.rows; ++row)
        for (int column = 0; column < draw.columns; ++column) {
            const size_t i = size_t(row) * size_t(draw.columns) + size_t(column);
            if (!kept[i]) continue;
            // List 0 takes opaque pieces and list 1 the blended ones, the order that
            // sendPieceLists expects.
            const int list = cells[i] == Cell::OPAQUE ? 0 : 1;
            std::vector<SDL_Vertex>& v = _pieceVertices[list];
            // Indices count from the start of the list, so the base must be read before the four
            // corners are added.
            const int base = int(v.size());
            SDL_FPoint corners[4];
            turnedCorners(draw, column, row, corners);
            const float u0 = across[column].texture, u1 = across[column + 1].texture;
            const float v0 = down[row].texture, v1 = down[row + 1].texture;
            v.push_back({corners[0], draw.color, {u0, v0}});
            v.push_back({corners[1], draw.color, {u1, v0}});
            v.push_back({corners[2], draw.color, {u1, v1}});
            v.push_back({corners[3], draw.color, {u0, v1}});
            for (int k : QUAD_ORDER) _pieceIndices[list].push_back(base + k);
        }
    sendPieceLists(renderer, draw, log);
}

// At most two SDL calls per grid, opaque pieces first. Sending them out of grid order does not
// change the picture as long as the pieces of a grid do not overlap.
void DrawQueue::sendPieceLists(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log) {
    const SDL_BlendMode blends[2] = {SDL_BLENDMODE_NONE, draw.blend};
    for (int list = 0; list < 2; ++list)
        if (!_pieceVertices[list].empty())
            send(renderer, draw, _pieceVertices[list].data(), _pieceVertices[list].size(), _pieceIndices[list].data(),
                 _pieceIndices[list].size(), blends[list], log);
}

void DrawQueue::send(SDL_Renderer* renderer, const Draw& draw, const SDL_Vertex* vertices, size_t count,
                     const int* indices, size_t indexCount, SDL_BlendMode blend, std::vector<SdlCall>* log) {
    // SDL takes the blend mode from the texture, or from the renderer when there is none, at the
    // time of the call, so it is set first. It is left in place afterwards, and each send sets its
    // own.
    if (draw.texture)
        SDL_SetTextureBlendMode(draw.texture, blend);
    else
        SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_RenderGeometry(renderer, draw.texture, vertices, int(count), indices, int(indexCount));
    if (!log) return;
    SdlCall call;
    call.texture = draw.texture;
    call.clipped = draw.clipped;
    call.clip = draw.clip;
    call.blend = blend;
    // The log gets copies because the piece lists are emptied and refilled for the next grid.
    call.vertices.assign(vertices, vertices + count);
    if (indices) call.indices.assign(indices, indices + indexCount);
    log->push_back(std::move(call));
}

// The kept pieces, joined into rectangles as large as their rows allow: the opaque ones in
// one call without blending, the others in one blended call.
void DrawQueue::submitPieces(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log) {
    const PieceGrid grid = startPieces(draw);
    const Cell* cells = grid.cells;
    const uint8_t* kept = grid.kept;
    std::vector<Run>& open = _openRuns;
    std::vector<Run>& next = _nextRuns;
    open.clear();
    // Writes one joined rectangle as four corners and six indices. Its texture coordinates are
    // taken from the outer edges alone, so joining is exact only where they advance evenly with
    // the pixels across the grid.
    const auto emit = [&](const Run& run, int bottom) {
        const int list = run.cell == Cell::OPAQUE ? 0 : 1;
        std::vector<SDL_Vertex>& v = _pieceVertices[list];
        const int base = int(v.size());
        const Edge &l = grid.across[run.first], &r = grid.across[run.end], &t = grid.down[run.top],
                   &b = grid.down[bottom];
        v.push_back({{l.pixel, t.pixel}, draw.color, {l.texture, t.texture}});
        v.push_back({{r.pixel, t.pixel}, draw.color, {r.texture, t.texture}});
        v.push_back({{r.pixel, b.pixel}, draw.color, {r.texture, b.texture}});
        v.push_back({{l.pixel, b.pixel}, draw.color, {l.texture, b.texture}});
        for (int k : QUAD_ORDER) _pieceIndices[list].push_back(base + k);
    };
    // One pass more than there are rows: in the last, next stays empty, so the runs still open
    // find no match and are emitted down to the bottom edge. Two equal rows of three kept opaque
    // pieces thus become one rectangle.
    for (int row = 0; row <= draw.rows; ++row) {
        next.clear();
        for (int column = 0; row < draw.rows && column < draw.columns;) {
            const size_t i = size_t(row) * size_t(draw.columns) + size_t(column);
            if (!kept[i]) {
                ++column;
                continue;
            }
            int end = column + 1;
            // A run ends at a dropped piece or at a change of cell kind, since the kinds go to
            // different calls.
            while (end < draw.columns && kept[i + size_t(end - column)] && cells[i + size_t(end - column)] == cells[i])
                ++end;
            next.push_back({column, end, row, cells[i], false});
            column = end;
        }
        // A run of the row above that this row repeats grows down; the others end here.
        for (Run& above : open) {
            // Only a run with the same columns and the same kind continues the one above. A
            // partial overlap ends the upper run and starts a new one in this row.
            auto same = std::find_if(next.begin(), next.end(), [&](const Run& r) {
                return !r.continued && r.first == above.first && r.end == above.end && r.cell == above.cell;
            });
            if (same == next.end()) {
                emit(above, row);
                continue;
            }
            // The run keeps the top row of the one it continues, so that emit later spans all the
            // rows joined so far.
            same->top = above.top;
            same->continued = true;
        }
        open.swap(next);
    }
    sendPieceLists(renderer, draw, log);
}

// Sets _skipped for each draw and _kept for each piece, both of which sendAll and the submit
// functions read, so this must run first. A clear followed by an opaque quad over the full target,
// for example, is skipped.
void DrawQueue::cull(bool skipHidden, DrawStats& stats, double& filled) {
    // From the last draw back: a draw, or a piece of one, is hidden where opaque draws after
    // it write every pixel it may touch.
    _mask.reset(_width, _height);
    _skipped.assign(_draws.size(), false);
    // Counts down to 0 with an unsigned index: the test comes before the decrement, so the loop
    // also ends properly with no draws.
    for (size_t k = _draws.size(); k-- > 0;) {
        const Draw& draw = _draws[k];
        if (!skipHidden) {
            // Every piece, empty ones too: the picture drawn whole.
            filled += draw.pixels;
            // The submit functions send only pieces with the flag set, so with no culling it has
            // to be set for the whole grid.
            if (draw.kind == Kind::PIECES || draw.kind == Kind::TURNED)
                std::fill_n(_kept.begin() + std::ptrdiff_t(draw.firstCell), size_t(draw.rows) * size_t(draw.columns),
                            1);
        } else if (draw.reach.empty()) {
            _skipped[k] = true;
            ++stats.skippedOutside;
        } else if (_mask.covers(draw.reach)) {
            _skipped[k] = true;
            ++stats.skippedCovered;
        } else if (draw.kind == Kind::PIECES || draw.kind == Kind::TURNED) {
            // Grids add to filled and mark the mask themselves, piece by piece. A grid with
            // nothing left, be it hidden or made of empty cells, counts as covered.
            if (!(draw.kind == Kind::PIECES ? cullPieces(draw, filled) : cullTurned(draw, filled))) {
                _skipped[k] = true;
                ++stats.skippedCovered;
            }
        } else {
            // The draw marks its pixels after its own test, so it affects just the draws before
            // it. Skipped draws need no mark, as what they cover is marked already or lies
            // outside.
            filled += draw.pixels;
            if (!draw.covers.empty()) _mask.mark(draw.covers);
        }
    }
}

// The renderer's clip is unknown at the start, so the first draw other than a clear sets it; after
// that it is set only on a change. stats.draws counts queued draws, of which a grid may take two
// SDL calls.
void DrawQueue::sendAll(SDL_Renderer* renderer, DrawStats& stats, std::vector<SdlCall>* log) {
    bool clipKnown = false, clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    for (size_t k = 0; k < _draws.size(); ++k) {
        if (_skipped[k]) continue;
        const Draw& draw = _draws[k];
        ++stats.draws;
        if (draw.kind == Kind::CLEAR) {
            SDL_SetRenderDrawColor(renderer, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
            SDL_RenderClear(renderer);
            if (log) {
                SdlCall call;
                call.kind = SdlCall::Kind::CLEAR;
                call.color = draw.color;
                log->push_back(std::move(call));
            }
            continue;
        }
        if (!clipKnown || clipped != draw.clipped || (clipped && !SDL_RectEquals(&clip, &draw.clip))) {
            clipKnown = true;
            clipped = draw.clipped;
            clip = draw.clip;
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        }
        if (draw.kind == Kind::PIECES) {
            submitPieces(renderer, draw, log);
            continue;
        }
        if (draw.kind == Kind::TURNED) {
            submitTurned(renderer, draw, log);
            continue;
        }
        const SDL_Vertex* vertices = _vertices.data() + draw.firstVertex;
        // A quad needs the index list to make two triangles of its four corners; triangles are
        // stored three by three and go without one.
        const bool indexed = draw.kind == Kind::QUAD;
        send(renderer, draw, vertices, draw.vertexCount, indexed ? QUAD_ORDER : nullptr, indexed ? 6 : 0, draw.blend,
             log);
    }
    // Leaves the renderer unclipped, so that the last draw's clip does not cut what is drawn on it
    // next.
    if (clipKnown && clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

// Tells the queue that a texture's content is new although its pointer is not, which
// sameAsRecorded could not see. The list lasts until record empties it, and once _allChanged is
// set findDamage gives up on partial redraws.
void DrawQueue::textureChanged(SDL_Texture* texture) {
    // Past a few, as when a screen is built, every draw is taken for changed.
    if (_changed.size() < 64)
        _changed.push_back(texture);
    else
        _allChanged = true;
}

// Compares draw i of this frame with draw j of the recorded one by content. Bounds and reach need
// no comparison, as they follow from the data compared here and the target size, which submit
// checks.
bool DrawQueue::sameAsRecorded(size_t i, size_t j) const {
    const Draw& a = _draws[i];
    const Draw& b = _recorded.draws[j];
    if (a.kind != b.kind || a.texture != b.texture || a.blend != b.blend || a.clipped != b.clipped ||
        std::memcmp(&a.color, &b.color, sizeof a.color) != 0 || (a.clipped && !SDL_RectEquals(&a.clip, &b.clip)))
        return false;
    if (a.texture && std::find(_changed.begin(), _changed.end(), a.texture) != _changed.end()) return false;
    // Each side starts at its own offset, since draws that came or went earlier in the frame shift
    // the arrays. Comparing bytes can call equal values different, such as 0 and -0, which costs a
    // redraw but misses no change.
    const auto same = [](const auto& now, size_t first, const auto& then, size_t thenFirst, size_t count) {
        return count == 0 || std::memcmp(now.data() + first, then.data() + thenFirst, count * sizeof(now[0])) == 0;
    };
    switch (a.kind) {
    case Kind::CLEAR: return true;
    case Kind::QUAD:
    case Kind::TRIANGLES:
        return a.vertexCount == b.vertexCount &&
            same(_vertices, a.firstVertex, _recorded.vertices, b.firstVertex, a.vertexCount);
    case Kind::PIECES:
    case Kind::TURNED: {
        if (a.columns != b.columns || a.rows != b.rows) return false;
        // One more edge than pieces along each axis: two columns and one row make five edges, two
        // cells and, when turned, six points.
        const size_t edges = size_t(a.columns) + size_t(a.rows) + 2;
        const size_t cells = size_t(a.columns) * size_t(a.rows);
        const size_t points = a.kind == Kind::TURNED ? (size_t(a.columns) + 1) * (size_t(a.rows) + 1) : 0;
        return same(_edges, a.firstEdge, _recorded.edges, b.firstEdge, edges) &&
            same(_cells, a.firstCell, _recorded.cells, b.firstCell, cells) &&
            same(_points, a.firstPoint, _recorded.points, b.firstPoint, points);
    }
    }
    return false;
}

// Swapping hands this frame to the record without copying and gives the queue the old arrays,
// whose contents submit clears right after. The list of changed textures starts afresh, as those
// changes are now on the frame.
void DrawQueue::record() {
    _recorded.width = _width;
    _recorded.height = _height;
    _recorded.draws.swap(_draws);
    _recorded.vertices.swap(_vertices);
    _recorded.edges.swap(_edges);
    _recorded.points.swap(_points);
    _recorded.cells.swap(_cells);
    _changed.clear();
    _allChanged = false;
}

// Tiles of the frame, in pixels: what changed is redrawn in whole tiles.
constexpr int TILE = 32;

void DrawQueue::damage(const PixelBox& area) {
    const PixelBox box = area.intersection({0, 0, _width, _height});
    if (box.empty()) return;
    // Tile numbers are inclusive at both ends, so the last one comes from x1 - 1. A box from x 30
    // to 65 marks tiles 0, 1 and 2, while one ending at 64 stops at tile 1.
    for (int y = box.y0 / TILE; y <= (box.y1 - 1) / TILE; ++y)
        std::fill_n(_damagedTiles.begin() + std::ptrdiff_t(y) * _tilesAcross + box.x0 / TILE,
                    (box.x1 - 1) / TILE - box.x0 / TILE + 1, 1);
}

// Fills _damage with boxes to redraw. Returns false when the frame should be drawn whole: all
// textures taken for changed, more than nine tenths of the tiles damaged, or more than 48 boxes.
// With no difference it returns true and no boxes, and nothing is sent.
bool DrawQueue::findDamage() {
    // Rounded up, so a width of 100 has four tiles and the last is cut off by the frame.
    _tilesAcross = (_width + TILE - 1) / TILE;
    _tilesDown = (_height + TILE - 1) / TILE;
    _damagedTiles.assign(size_t(_tilesAcross) * size_t(_tilesDown), 0);
    _damage.clear();
    if (_allChanged) return false;
    const size_t n = _draws.size(), m = _recorded.draws.size();
    if (n == m) {
        // Draws in the same places: each one that differs, where it was and where it is.
        for (size_t i = 0; i < n; ++i)
            if (!sameAsRecorded(i, i)) {
                // Both places count: the new one shows the draw, and the old one must show again
                // what lies behind it.
                damage(_draws[i].reach);
                damage(_recorded.draws[i].reach);
            }
    } else {
        // Draws come or gone: all between the same start and the same end of both frames.
        size_t first = 0, last = 0;
        while (first < std::min(n, m) && sameAsRecorded(first, first)) ++first;
        while (last < std::min(n, m) - first && sameAsRecorded(n - 1 - last, m - 1 - last)) ++last;
        // What is left between the equal start and end. If five draws become six by one inserted
        // at index 2, then first is 2 and last is 3, so that new draw alone is damaged and no
        // recorded one. Limiting last by first keeps a draw from being matched twice.
        for (size_t i = first; i < n - last; ++i) damage(_draws[i].reach);
        for (size_t j = first; j < m - last; ++j) damage(_recorded.draws[j].reach);
    }
    // The tiles as boxes: runs of a row, grown down while the row below repeats them.
    size_t damaged = 0;
    // Indexes into _damage of the boxes that reach the row above and the current row. They are not
    // pointers because push_back may move the boxes.
    std::vector<size_t> above, row;
    for (int y = 0; y < _tilesDown; ++y) {
        row.clear();
        const uint8_t* tiles = _damagedTiles.data() + size_t(y) * size_t(_tilesAcross);
        for (int x = 0; x < _tilesAcross;) {
            if (!tiles[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < _tilesAcross && tiles[end]) ++end;
            damaged += size_t(end - x);
            const PixelBox box{x * TILE, y * TILE, std::min(end * TILE, _width), std::min((y + 1) * TILE, _height)};
            // Only a box with exactly the same left and right grows down, so the boxes stay
            // rectangles and do not overlap.
            auto same = std::find_if(above.begin(), above.end(),
                                     [&](size_t i) { return _damage[i].x0 == box.x0 && _damage[i].x1 == box.x1; });
            if (same != above.end()) {
                _damage[*same].y1 = box.y1;
                row.push_back(*same);
            } else {
                _damage.push_back(box);
                row.push_back(_damage.size() - 1);
            }
            x = end;
        }
        above.swap(row);
    }
    // Past most of the frame, or in too many pieces, the frame is drawn whole.
    return damaged * 10 <= _damagedTiles.size() * 9 && _damage.size() <= 48;
}

void DrawQueue::redrawDamage(SDL_Renderer* renderer, DrawStats& stats, double& filled, std::vector<SdlCall>* log) {
    // cull and sendAll work on _draws, so the full frame steps aside and _draws is filled anew for
    // each box. It is swapped back at the end because record must store the whole draws, not the
    // cut ones.
    _wholeDraws.swap(_draws);
    for (const PixelBox& box : _damage) {
        _draws.clear();
        for (const Draw& whole : _wholeDraws) {
            Draw draw = whole;
            const PixelBox reach = whole.reach.intersection(box);
            if (reach.empty()) continue;
            const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
            // A draw with its own clip gets the part it shares with the box; without one, the box
            // becomes its clip. Either way nothing outside the box is repainted, so blended draws
            // are not laid twice over pixels that were kept.
            if (whole.clipped && !SDL_IntersectRect(&whole.clip, &clip, &draw.clip)) continue;
            if (!whole.clipped) draw.clip = clip;
            draw.clipped = true;
            draw.bounds = whole.bounds.intersection(box);
            draw.reach = reach;
            // The box may cut the grid, so the shortcut in cullTurned that counts pieces whole no
            // longer applies.
            draw.inside = false;
            // Coverage is cut to the box too, so that the mask holds only pixels this pass will
            // write.
            draw.covers = whole.covers.intersection(box);
            if (draw.covers.empty()) draw.covers = PixelBox();
            if (whole.kind == Kind::CLEAR) {
                // A clear fills the whole target whatever the clip: the box is filled instead.
                const float x0 = float(box.x0), y0 = float(box.y0), x1 = float(box.x1), y1 = float(box.y1);
                draw.kind = Kind::QUAD;
                draw.blend = SDL_BLENDMODE_NONE;
                // The corners go to the end of _vertices. They stay there when the frame is
                // recorded, but the recorded draws do not refer to them.
                draw.firstVertex = _vertices.size();
                draw.vertexCount = 4;
                for (const SDL_FPoint& p :
                     {SDL_FPoint{x0, y0}, SDL_FPoint{x1, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x0, y1}})
                    _vertices.push_back({p, whole.color, {0, 0}});
            }
            if (draw.kind == Kind::QUAD || draw.kind == Kind::TRIANGLES) {
                // Taken after the corners above were added, since adding them may have moved the
                // array.
                const SDL_Vertex* v = _vertices.data() + draw.firstVertex;
                draw.pixels = 0;
                if (draw.kind == Kind::QUAD) {
                    const SDL_FPoint corners[4] = {v[0].position, v[1].position, v[2].position, v[3].position};
                    draw.pixels = clippedArea(corners, 4, draw.bounds);
                } else {
                    for (size_t i = 0; i + 2 < draw.vertexCount; i += 3) {
                        const SDL_FPoint corners[3] = {v[i].position, v[i + 1].position, v[i + 2].position};
                        draw.pixels += clippedArea(corners, 3, draw.bounds);
                    }
                }
            }
            _draws.push_back(draw);
        }
        // Each box is culled and sent before the next begins, as both passes share _mask, _skipped
        // and _kept. The skip counters therefore add up over the boxes.
        cull(true, stats, filled);
        sendAll(renderer, stats, log);
    }
    _draws.swap(_wholeDraws);
}

// Draws the queued frame, wholly or by its damaged boxes, adds to the statistics and empties the
// queue. pixelsAsked counts each draw at its full size, pixelsFilled what was left after culling.
void DrawQueue::submit(SDL_Renderer* renderer, bool skipHidden, DrawStats& stats, std::vector<SdlCall>* log) {
    const size_t n = _draws.size();
    double asked = 0, filled = 0;
    for (const Draw& draw : _draws) asked += draw.pixels;
    // A frame starts with its clear; what follows it on the frame in the same frame (after a
    // layer or a render texture) is drawn over what was kept.
    const bool frameStart = _retained && n > 0 && _draws[0].kind == Kind::CLEAR;
    // A partial redraw needs the target to still hold the recorded frame: drawn from its clear
    // with skipping on, at the same size, and with nothing drawn over it since.
    const bool kept = frameStart && skipHidden && _changesOnly && _recordedWhole && _recorded.width == _width &&
        _recorded.height == _height;
    // When findDamage declines, the whole frame is drawn from the untouched queue, as the search
    // changes only the tiles and boxes.
    if (kept && findDamage()) {
        redrawDamage(renderer, stats, filled, log);
    } else {
        cull(skipHidden, stats, filled);
        sendAll(renderer, stats, log);
    }
    stats.pixelsAsked += uint64_t(std::llround(asked));
    stats.pixelsFilled += uint64_t(std::llround(filled));
    if (frameStart) {
        // Comes before the arrays are cleared below, because it takes the frame out of them.
        record();
        // Drawn with nothing skipped, pixels may differ by a level from a frame drawn with
        // skipping, which the next frame then is.
        _recordedWhole = skipHidden;
    } else if (_retained) {
        // Something went onto the retained target without a clear, so its pixels no longer match
        // the record and the next frame is drawn whole.
        _recordedWhole = false;
    }
    _draws.clear();
    _vertices.clear();
    _edges.clear();
    _points.clear();
    _cells.clear();
    // Emptied together with _cells, as the two must keep the same length for the offsets of the
    // next frame.
    _kept.clear();
}

} // namespace engine
