// What the scene graph draws through. A concrete renderer (on the GPU, in a window or
// offscreen) implements it; logic tests attach none and nothing is drawn.
#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

namespace engine {

class Image;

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
};

} // namespace engine
