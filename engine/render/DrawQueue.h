// The draws aimed at one target (the frame, a layer or a render texture's picture) held back
// until the target changes, so that what later opaque draws hide, and what falls outside the
// target or its clip, is never sent to the GPU; it also counts the pixels the draws fill.
// Positions are the target's pixels, y down. Skipping is conservative: a pixel is left out only
// where a later draw surely writes it opaquely, or where the left-out part writes nothing at
// all. Pictures drawn in pieces come out as drawn whole but for the rounding of the place in the
// picture each pixel samples: at most one level, in a few pixels.
// The frame keeps its pixels from one frame to the next: only where a draw differs from the
// last frame's (moved, changed, come or gone, or showing a picture that changed) is it drawn
// again, every draw there clipped to those places, so that the pixels come out as a whole frame.
#pragma once

#include "engine/graphics/Renderer.h"
#include "engine/resources/Texture2D.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct SdlCall;

// A half-open rectangle of whole pixels: columns x0 to x1 - 1, rows y0 to y1 - 1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelBox& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
    PixelBox intersection(const PixelBox& b) const;
    PixelBox unionWith(const PixelBox& b) const;
};

// The pixels of a target that draws still to come will write opaquely.
class CoverMask {
public:
    void reset(int width, int height);
    void mark(const PixelBox& box);
    // Whether every pixel of a box that is not empty is marked.
    bool covers(const PixelBox& box) const;
    // Whether any pixel of the box is.
    bool touches(const PixelBox& box) const;

private:
    int _width = 0, _height = 0;
    size_t _words = 0; // per row
    std::vector<uint64_t> _bits;
    PixelBox _marked;    // around everything marked since the reset
    bool _whole = false; // all of the target, without its bits
};

class DrawQueue {
public:
    // The target the next draws land on, and the clip they are drawn inside (null: none).
    // `retained`: the frame, which keeps its pixels from one frame to the next.
    void setTarget(int width, int height, bool retained = false);
    // Whether the frame is drawn again only where it changed (the default) or whole.
    void setRedrawsChangesOnly(bool changesOnly) { _changesOnly = changesOnly; }
    void setClip(const SDL_Rect* clip);

    // Fills the whole target, whatever the clip.
    void clear(const SDL_Color& color);
    // A quad of two triangles, corners in order around it. `opaque`: every pixel it covers is
    // written with full alpha (an opaque picture or colour at full opacity), so it needs no
    // blending and hides what lies under it.
    void quad(SDL_Texture* texture, const SDL_Vertex corners[4], SDL_BlendMode blend, bool opaque);
    // Triangles, three vertices each.
    void triangles(SDL_Texture* texture, const SDL_Vertex* vertices, size_t count, SDL_BlendMode blend);
    // A picture on an axis-aligned rectangle, in pieces tinted `color`:
    // column c lies between the pixel columns xs[c] and xs[c + 1] and shows the picture
    // between us[c] and us[c + 1]; rows alike with ys and vs. `cells`, row by row, says what
    // each piece shows: empty pieces are left out, opaque ones (at full alpha) need no blending
    // and hide what lies under them; the others are drawn with `blend`.
    void pieces(SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend, const std::vector<float>& xs,
                const std::vector<float>& us, const std::vector<float>& ys, const std::vector<float>& vs,
                const std::vector<Texture2D::Cell>& cells);

    // The same on a turned or slanted quad: `points` are the (columns + 1) x (rows + 1) points,
    // row by row, where the lines between the pieces cross, and us and vs their places in the
    // picture across and down. Only a picture opaque all over hides what lies under it.
    void turnedPieces(SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend,
                      const std::vector<SDL_FPoint>& points, const std::vector<float>& us, const std::vector<float>& vs,
                      const std::vector<Texture2D::Cell>& cells);

    // The GPU picture of a texture has been made or changed: draws of it are not the same as
    // they were.
    void textureChanged(SDL_Texture* texture);

    bool empty() const { return _draws.empty(); }
    // Sends the queued draws to the renderer's current target in their order, but for what is
    // skipped (nothing when `skipHidden` is false), and empties the queue. The counts are
    // added to `stats`; every call made is appended to `log` when there is one.
    void submit(SDL_Renderer* renderer, bool skipHidden, DrawStats& stats, std::vector<SdlCall>* log);

private:
    enum class Kind : uint8_t { CLEAR, QUAD, TRIANGLES, PIECES, TURNED };
    struct Draw {
        Kind kind = Kind::QUAD;
        SDL_Color color{0, 0, 0, 0};
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        PixelBox bounds; // the target within the clip
        // QUAD (indexed 0 1 2, 0 2 3) and TRIANGLES.
        size_t firstVertex = 0, vertexCount = 0;
        // PIECES: columns + 1 edges across, then rows + 1 down, from firstEdge; a cell and a
        // kept flag each from firstCell. TURNED: the same, and its grid points from firstPoint.
        size_t firstEdge = 0, firstCell = 0, firstPoint = 0;
        int columns = 0, rows = 0;
        // The pixels it may touch, within its bounds; and, for an opaque axis-aligned quad or
        // a clear, the pixels it surely writes (else empty).
        PixelBox reach;
        PixelBox covers;
        double pixels = 0;
        bool inside = false; // TURNED: all of it within its bounds
    };
    struct Edge {
        float pixel;
        float texture;
    };
    // Kept pieces side by side in a row, and how far up the same ones reach.
    struct Run {
        int first, end, top;
        Texture2D::Cell cell;
        bool continued;
    };
    struct OpaqueRun {
        int first, end; // columns
        PixelBox box;   // the pixels it surely fills
    };

    // A pieced draw's cells, which of them are kept, and the edges of its columns and rows.
    struct PieceGrid {
        const Texture2D::Cell* cells;
        const uint8_t* kept;
        const Edge* across;
        const Edge* down;
    };

    // The draws of a frame, kept to be compared with the next one's.
    struct Recorded {
        int width = 0, height = 0;
        std::vector<Draw> draws;
        std::vector<SDL_Vertex> vertices;
        std::vector<Edge> edges;
        std::vector<SDL_FPoint> points;
        std::vector<Texture2D::Cell> cells;
    };

    PixelBox bounds() const;
    // Decides what of the queued draws is skipped, and adds what they fill.
    void cull(bool skipHidden, DrawStats& stats, double& filled);
    void sendAll(SDL_Renderer* renderer, DrawStats& stats, std::vector<SdlCall>* log);
    bool sameAsRecorded(size_t i, size_t j) const;
    void record();
    // The boxes of the frame that differ from the last one, in _damage; false when that is
    // most of it, and the frame is better drawn whole.
    bool findDamage();
    void damage(const PixelBox& box);
    // The draws again inside each box of _damage only.
    void redrawDamage(SDL_Renderer* renderer, DrawStats& stats, double& filled, std::vector<SdlCall>* log);
    Draw started(Kind kind) const;
    // A pieced draw of a picture: its grid of columns x rows pieces, drawn with one colour and blend.
    Draw startedGrid(Kind kind, SDL_Texture* texture, const SDL_Color& color, SDL_BlendMode blend, int columns,
                     int rows) const;
    // The draw's grid, with the two piece lists emptied for it.
    PieceGrid startPieces(const Draw& draw);
    double pieceArea(const Draw& draw, int column, int row) const;
    // Whether the draw still draws anything; what its pieces hide is marked in either case.
    bool cullPieces(const Draw& draw, double& filled);
    void submitPieces(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log);
    void turnedCorners(const Draw& draw, int column, int row, SDL_FPoint corners[4]) const;
    bool cullTurned(const Draw& draw, double& filled);
    void submitTurned(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log);
    void sendPieceLists(SDL_Renderer* renderer, const Draw& draw, std::vector<SdlCall>* log);
    void send(SDL_Renderer* renderer, const Draw& draw, const SDL_Vertex* vertices, size_t count, const int* indices,
              size_t indexCount, SDL_BlendMode blend, std::vector<SdlCall>* log);

    int _width = 0, _height = 0;
    bool _retained = false;
    bool _clipped = false;
    SDL_Rect _clip{0, 0, 0, 0};
    std::vector<Draw> _draws;
    std::vector<SDL_Vertex> _vertices;
    std::vector<Edge> _edges;
    std::vector<SDL_FPoint> _points;
    std::vector<Texture2D::Cell> _cells;
    std::vector<uint8_t> _kept;
    std::vector<bool> _skipped;
    std::vector<OpaqueRun> _runs[2]; // of a row of pieces and the row above it
    std::vector<Run> _openRuns, _nextRuns;
    std::vector<PixelBox> _reachAcross, _reachDown;
    CoverMask _mask;
    // The last frame's draws, when its pixels are all they drew (a frame drawn in one go); the
    // textures changed since; the tiles of the frame that changed, and the boxes they make.
    bool _changesOnly = true;
    Recorded _recorded;
    bool _recordedWhole = false;
    std::vector<SDL_Texture*> _changed;
    bool _allChanged = false;
    int _tilesAcross = 0, _tilesDown = 0;
    std::vector<uint8_t> _damagedTiles;
    std::vector<PixelBox> _damage;
    std::vector<Draw> _wholeDraws;
    // Scratch for sending pieces.
    std::vector<SDL_Vertex> _pieceVertices[2];
    std::vector<int> _pieceIndices[2];
};

} // namespace engine
