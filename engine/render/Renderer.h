// What the scene graph draws through. A concrete renderer (on the GPU, in a window or
// offscreen) implements it; logic tests attach none and nothing is drawn.
#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    // A frame of the running scene: everything the scene visits between the two calls.
    virtual void beginFrame(const Color4& clearColor) = 0;
    virtual void endFrame() = 0;
};

} // namespace engine
