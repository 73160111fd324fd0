// Where the desktop draws: a window on the desktop, or an offscreen surface for headless play.
// A frame is the running scene with the platform's overlay on top. A window smaller than the
// device screen draws its frames at its own size, so a big phone screen costs only the pixels
// the desktop shows; a picture of the screen is always drawn at the device size.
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
    // The drawing context gets the bits the game's delegate asked for. A window is opened at
    // the device screen scaled down to fit the desktop.
    static std::unique_ptr<Screen> open(Kind kind, const engine::Size& device, std::string& error);
    virtual ~Screen() = default;

    // The renderer the director draws render textures through.
    virtual engine::Renderer* renderer() = 0;
    // Draws `scene` and then `overlay` (either may be null) as one frame at frameSize(), and
    // shows it.
    virtual void drawFrame(engine::Node* scene, engine::Node* overlay) = 0;
    // The last frame drawn, upright, at frameSize(); autoreleased; nullptr when none.
    virtual engine::Image* readFrame() = 0;
    // Draws `scene` and `overlay` as a picture of the device screen, one pixel per point,
    // whatever the window's size; autoreleased.
    virtual engine::Image* drawPicture(engine::Node* scene, engine::Node* overlay) = 0;
    // The pixels a frame is drawn at: the device screen, or a smaller window's own size.
    virtual engine::Size frameSize() const = 0;
    // A point of the window (pixels from its top-left corner) in device points, y up.
    virtual engine::Vec2 toDevice(int windowX, int windowY) const = 0;
};

} // namespace desktop
