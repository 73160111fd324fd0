// Where the desktop draws: a window scaled down to fit the desktop, or an offscreen surface
// for headless play. A frame is the running scene with the platform's overlay on top; the last
// frame can be read back as a picture.
#pragma once

#include "engine/math/Rect.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class Node;
class Renderer;
} // namespace engine

namespace desktop {

class Screen {
public:
    enum class Kind { WINDOW, OFFSCREEN };

    // nullptr, with the reason in `error`, when SDL cannot give us an OpenGL renderer.
    // The drawing context gets the bits the game's delegate asked for.
    static std::unique_ptr<Screen> open(Kind kind, const engine::Size& device, std::string& error);
    virtual ~Screen() = default;

    // The renderer the director draws render textures through.
    virtual engine::Renderer* renderer() = 0;
    // Draws `scene` and then `overlay` (either may be null) as one frame, and shows it.
    virtual void drawFrame(engine::Node* scene, engine::Node* overlay) = 0;
    // The last frame drawn, upright, one pixel per point; autoreleased; nullptr when none.
    virtual engine::Image* readFrame() = 0;
    // A point of the window (pixels from its top-left corner) in device points, y up.
    virtual engine::Vec2 toDevice(int windowX, int windowY) const = 0;
};

} // namespace desktop
