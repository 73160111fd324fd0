// What the scene graph draws through. A concrete renderer (on the GPU, in a window or
// offscreen) implements it; logic tests attach none and nothing is drawn.
// Nodes hand over geometry in their own space with the node-to-world transform (window points,
// origin bottom left, y up) and colours as straight-alpha bytes, like Images hold them. A
// renderer that lacks a primitive keeps its default, which draws nothing.
#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Image;
class Texture2D;

// result = source × source factor + destination × destination factor, for colour and alpha
// alike. The source reaches the blend with premultiplied alpha (a texture pixel times the tint,
// its colour already scaled by its alpha), so NORMAL is "over" and ADDITIVE adds light.
enum class BlendFactor {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
};

struct BlendFunc {
    BlendFactor source = BlendFactor::ONE;
    BlendFactor destination = BlendFactor::ONE_MINUS_SRC_ALPHA;

    constexpr BlendFunc() = default;
    constexpr BlendFunc(BlendFactor s, BlendFactor d) : source(s), destination(d) {}
    constexpr bool operator==(const BlendFunc& o) const { return source == o.source && destination == o.destination; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // From the numbers of the OpenGL constants, as particle files write them for pictures of
    // straight alpha: there a source factor of SRC_ALPHA scales the colour by its alpha, which
    // premultiplied colours already are, so it becomes ONE (770, 771 is NORMAL; 770, 1 is
    // ADDITIVE). A number that names no factor gives NORMAL.
    static BlendFunc fromGL(int source, int destination);

    static const BlendFunc NORMAL, ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::NORMAL{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::ONE, BlendFactor::ONE};

inline BlendFunc BlendFunc::fromGL(int source, int destination) {
    auto factor = [](int gl, bool& known) {
        switch (gl) {
        case 0: return BlendFactor::ZERO;
        case 1: return BlendFactor::ONE;
        case 0x0300: return BlendFactor::SRC_COLOR;
        case 0x0301: return BlendFactor::ONE_MINUS_SRC_COLOR;
        case 0x0302: return BlendFactor::SRC_ALPHA;
        case 0x0303: return BlendFactor::ONE_MINUS_SRC_ALPHA;
        case 0x0304: return BlendFactor::DST_ALPHA;
        case 0x0305: return BlendFactor::ONE_MINUS_DST_ALPHA;
        case 0x0306: return BlendFactor::DST_COLOR;
        case 0x0307: return BlendFactor::ONE_MINUS_DST_COLOR;
        default: known = false; return BlendFactor::ONE;
        }
    };
    bool known = true;
    BlendFunc blend(factor(source, known), factor(destination, known));
    if (blend.source == BlendFactor::SRC_ALPHA) blend.source = BlendFactor::ONE;
    return known ? blend : NORMAL;
}

// A corner of a triangle: its position in node space, its place in the texture (0 to 1 across
// and down from the texture's top-left corner) and a colour that multiplies the texture's.
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color4 color;
};

// A piece of an off-screen layer shown in the frame: `source` of the layer, stretched onto
// `destination`, both in the layer's window points.
struct LayerTile {
    Rect source;
    Rect destination;
};

// What drawing has cost since a renderer was made, frames and off-screen pictures alike;
// callers take the difference around what they measure.
struct DrawStats {
    // Pixels written by clears and draws, each time one is written (layers and their
    // composition included): the work of filling that grows with the screen.
    uint64_t pixelsFilled = 0;
    // What the same clears and draws would have written had none been skipped.
    uint64_t pixelsAsked = 0;
    // Clears and draws sent to the GPU, and those skipped: hidden under an opaque rectangle
    // drawn after them, or entirely outside what they are drawn on.
    uint64_t draws = 0;
    uint64_t skippedCovered = 0;
    uint64_t skippedOutside = 0;

    DrawStats operator-(const DrawStats& o) const {
        return {pixelsFilled - o.pixelsFilled, pixelsAsked - o.pixelsAsked, draws - o.draws,
                skippedCovered - o.skippedCovered, skippedOutside - o.skippedOutside};
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // A frame of the running scene: everything the scene visits between the two calls.
    virtual void beginFrame(const Color4& clearColor) = 0;
    virtual void endFrame() = 0;

    // Off-screen drawing for render textures. Between the two calls, whatever is visited is
    // drawn onto `picture` instead of the frame: its pixels are the starting content (clears
    // have already been applied to it), window point (0, 0) falls on its bottom-left pixel, one
    // pixel per point. endRenderTarget gets a copy of the starting content to overwrite with
    // the result, rows top first. The calls come in pairs, never nested, and may come outside a
    // frame (from updates and actions). A renderer that cannot draw off-screen keeps these
    // defaults, and the picture stays as it was.
    virtual void beginRenderTarget(const Image& picture) { (void)picture; }
    virtual void endRenderTarget(Image& result) { (void)result; }

    // The rectangle `source` of the texture (pixels from its top-left corner) on the rectangle
    // `quad` of node space, mirrored within it when flipped, blended NORMAL (an opaque texture
    // at full opacity simply replaces what lies under it). The tint multiplies every pixel; its
    // alpha is the node's displayed opacity.
    virtual void drawTexture(Texture2D& texture, const Rect& source, const Rect& quad,
                             const AffineTransform& nodeToWorld, const Color4& tint, bool flipX, bool flipY) {
        (void)texture, (void)source, (void)quad, (void)nodeToWorld, (void)tint, (void)flipX, (void)flipY;
    }
    // Triangles, three vertices each (a trailing partial triangle is ignored), textured or,
    // with no texture, in their vertex colours.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count,
                               const AffineTransform& nodeToWorld, const BlendFunc& blend) {
        (void)texture, (void)vertices, (void)count, (void)nodeToWorld, (void)blend;
    }
    // A rectangle of node space in one colour, blended NORMAL.
    virtual void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4& color) {
        (void)rect, (void)nodeToWorld, (void)color;
    }

    // Until the matching popClip, drawing lands only inside this axis-aligned rectangle of
    // window points and inside every clip pushed before it.
    virtual void pushClip(const Rect& worldRect) { (void)worldRect; }
    virtual void popClip() {}

    // A transparent layer the size of what is drawn on now (the frame or a render target), in
    // the same points: between the calls drawing lands on the layer, and endLayer then draws
    // the given pieces of it where drawing went before. Layers nest. beginLayer answers false
    // when the renderer has none: the caller then draws directly and does not call endLayer.
    virtual bool beginLayer() { return false; }
    virtual void endLayer(const LayerTile* tiles, size_t count) { (void)tiles, (void)count; }

    // Counted where the draws reach the GPU; a renderer that draws nothing counts nothing.
    virtual DrawStats getDrawStats() const { return {}; }
    // Returns once the GPU has drawn everything asked of it, so that drawing can be timed.
    virtual void finish() {}
};

} // namespace engine
