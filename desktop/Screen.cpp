/*
 * Draws frames and pictures through one SDL renderer whose frame may be smaller than the device
 * screen. Opening a screen first settles the frame size, then creates the renderer, and a wrapper
 * around it holds the ratio of frame to device. That ratio enters as the root transform of the
 * scene and overlay visit, while the wrapper itself scales the layer tiles, which carry no
 * transform. Pictures at another size than the frame go to a render target without the ratio, and
 * window positions are turned back into device points by the inverse ratio.
 */
#include "desktop/Screen.h"

#include "game/app/AppDelegate.h"

#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/scene/Node.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace desktop {

namespace {

const char* const WINDOW_TITLE = "Party Salon";

// The part of the desktop a window may take, leaving room for its frame and title bar.
constexpr double DESKTOP_WIDTH_SHARE = 0.95;
constexpr double DESKTOP_HEIGHT_SHARE = 0.92;

// The device screen scaled down to fit the desktop, never up; the device size itself when the
// desktop cannot be measured.
engine::Size windowFrameSize(const engine::Size& device) {
    // The display can only be measured while SDL's video subsystem runs. SDL counts these starts,
    // so the matching quit below undoes only this one and leaves a subsystem someone else started
    // running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return device;
    SDL_Rect desk{0, 0, 0, 0};
    const bool measured = SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!measured) return device;
    // The tighter side decides, so the proportions are kept. A 1080 x 1920 device on a usable
    // desktop of 1920 x 1040 gives 0.95 * 1920 / 1080 = 1.69 and 0.92 * 1040 / 1920 = 0.498; the
    // frame becomes 538 x 956.
    const double scale =
        std::min({1.0, DESKTOP_WIDTH_SHARE * desk.w / device.width, DESKTOP_HEIGHT_SHARE * desk.h / device.height});
    if (scale >= 1) return device;
    // Cutting to whole pixels could reach zero on a tiny desktop, hence the lower bound of 1.
    return {float(std::max(1, int(device.width * scale))), float(std::max(1, int(device.height * scale)))};
}

// The renderer of a frame drawn at a scale of the device screen. The scene reaches it through
// a scaled transform, so everything drawn with a transform lands right; the tiles of a layer
// come in window points without one and are scaled here. Off-screen drawing for render
// textures and pictures stays one pixel per point.
class ScaledFrameRenderer : public engine::Renderer {
public:
    ScaledFrameRenderer(engine::SdlRenderer& frame, float scaleX, float scaleY)
        : _frame(frame), _scaleX(scaleX), _scaleY(scaleY) {}

    void beginFrame(const engine::Color4& clearColor) override { _frame.beginFrame(clearColor); }
    void endFrame() override { _frame.endFrame(); }
    void beginRenderTarget(const engine::Image& picture) override {
        // Counted rather than flagged, so that ending an inner target leaves the outer one still
        // marked as off-screen.
        ++_offscreen;
        _frame.beginRenderTarget(picture);
    }
    void endRenderTarget(engine::Image& result) override {
        _frame.endRenderTarget(result);
        if (_offscreen > 0) --_offscreen;
    }
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Rect& quad,
                     const engine::AffineTransform& nodeToWorld, const engine::Color4& tint, bool flipX,
                     bool flipY) override {
        _frame.drawTexture(texture, source, quad, nodeToWorld, tint, flipX, flipY);
    }
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, size_t count,
                       const engine::AffineTransform& nodeToWorld, const engine::BlendFunc& blend) override {
        _frame.drawTriangles(texture, vertices, count, nodeToWorld, blend);
    }
    void fillRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                  const engine::Color4& color) override {
        _frame.fillRect(rect, nodeToWorld, color);
    }
    void pushClip(const engine::Rect& worldRect) override { _frame.pushClip(worldRect); }
    void popClip() override { _frame.popClip(); }
    bool beginLayer() override { return _frame.beginLayer(); }
    void endLayer(const engine::LayerTile* tiles, size_t count) override {
        // Tiles pass unchanged when drawing off-screen, where a point is a pixel, when there are
        // none to scale, and when the frame has the device size.
        if (_offscreen > 0 || !tiles || (_scaleX == 1 && _scaleY == 1)) {
            _frame.endLayer(tiles, count);
            return;
        }
        // The caller's tiles are const, so a copy is scaled. Source and destination both change:
        // at a scale of 0.5 a rectangle at (100, 40) of 200 x 80 becomes (50, 20) of 100 x 40. The
        // vector is a member so that its memory is reused from layer to layer.
        _tiles.assign(tiles, tiles + count);
        for (engine::LayerTile& tile : _tiles) {
            tile.source = scaled(tile.source);
            tile.destination = scaled(tile.destination);
        }
        _frame.endLayer(_tiles.data(), _tiles.size());
    }

    engine::DrawStats getDrawStats() const override { return _frame.getDrawStats(); }
    void finish() override { _frame.finish(); }

    // A pure scale about the origin, handed to the visit as the parent transform of the scene and
    // the overlay.
    engine::AffineTransform toFrame() const { return {_scaleX, 0, 0, _scaleY, 0, 0}; }

private:
    engine::Rect scaled(const engine::Rect& r) const {
        return {r.origin.x * _scaleX, r.origin.y * _scaleY, r.size.width * _scaleX, r.size.height * _scaleY};
    }

    engine::SdlRenderer& _frame;
    // Kept apart because each side of the frame is cut to whole pixels on its own: 538 / 1080 and
    // 956 / 1920 differ slightly.
    float _scaleX;
    float _scaleY;
    // How many render targets are open; above zero, layer tiles are left unscaled.
    int _offscreen = 0;
    std::vector<engine::LayerTile> _tiles;
};

void visit(engine::Renderer& renderer, engine::Node* scene, engine::Node* overlay,
           const engine::AffineTransform& toFrame) {
    for (engine::Node* layer : {scene, overlay})
        if (layer) layer->visit(renderer, toFrame);
}

class SdlScreen : public Screen {
public:
    SdlScreen(std::unique_ptr<engine::SdlRenderer> renderer, const engine::Size& device)
        : _renderer(std::move(renderer)),
          _device(device),
          _scaled(*_renderer, _renderer->getSize().width / device.width, _renderer->getSize().height / device.height) {}

    // Hands out the wrapper, not the SDL renderer, so that render targets begun by others are
    // counted too.
    engine::Renderer* renderer() override { return &_scaled; }

    void drawFrame(engine::Node* scene, engine::Node* overlay) override {
        _scaled.beginFrame(engine::Color4::BLACK);
        visit(_scaled, scene, overlay, _scaled.toFrame());
        _scaled.endFrame();
        _drawn = true;
    }

    engine::Image* readFrame() override { return _drawn ? _renderer->readPixels() : nullptr; }

    engine::Image* drawPicture(engine::Node* scene, engine::Node* overlay) override {
        // With equal sizes the frame already is the picture. This path counts as a drawn frame: it
        // is shown, and readFrame() returns it afterwards.
        if (frameSize() == _device) {
            drawFrame(scene, overlay);
            return readFrame();
        }
        // Drawn off-screen at the device size: the window's frame stays as it was.
        const int width = int(_device.width);
        const int height = int(_device.height);
        // Opaque black, as drawFrame() clears to: all bytes zero, then every fourth one, the
        // alpha, set to 255. The sizes are widened before multiplying so that the product is not
        // worked out in int.
        std::vector<uint8_t> black(size_t(width) * size_t(height) * 4, 0);
        for (size_t alpha = 3; alpha < black.size(); alpha += 4) black[alpha] = 255;
        engine::Image* picture = engine::Image::create();
        picture->initWithRawData(black.data(), width, height);
        // Begun through the wrapper so that its count rises and layer tiles stay at one pixel per
        // point, matching the identity transform of the visit.
        _scaled.beginRenderTarget(*picture);
        visit(_scaled, scene, overlay, engine::AffineTransform::IDENTITY);
        _scaled.endRenderTarget(*picture);
        return picture;
    }

    engine::Size frameSize() const override { return _renderer->getSize(); }

    engine::Vec2 toDevice(int windowX, int windowY) const override {
        // Only the scale is undone here, so windowToPoint() has to deliver y up already. With a
        // frame 538 wide and a device 1080 wide, x = 269 becomes 540.
        const engine::Vec2 inFrame = _renderer->windowToPoint(float(windowX), float(windowY));
        const engine::Size frame = frameSize();
        return {inFrame.x * _device.width / frame.width, inFrame.y * _device.height / frame.height};
    }

private:
    // Declared before the wrapper, which refers to it: members are built in this order and
    // destroyed in reverse.
    std::unique_ptr<engine::SdlRenderer> _renderer;
    engine::Size _device;
    ScaledFrameRenderer _scaled;
    bool _drawn = false;
};

} // namespace

std::unique_ptr<Screen> Screen::open(Kind kind, const engine::Size& device, std::string& error) {
    const auto mode = kind == Kind::WINDOW ? engine::SdlRenderer::Mode::WINDOW : engine::SdlRenderer::Mode::OFFSCREEN;
    const GLContextAttrs& asked = AppDelegate::getGLContextAttrs();
    engine::RenderContextAttributes attributes;
    attributes.redBits = asked.redBits;
    attributes.greenBits = asked.greenBits;
    attributes.blueBits = asked.blueBits;
    attributes.alphaBits = asked.alphaBits;
    attributes.depthBits = asked.depthBits;
    attributes.stencilBits = asked.stencilBits;
    attributes.multisamplingCount = asked.multisamplingCount;
    // Only a window is shrunk to the desktop; headless play asks for the full device size.
    const engine::Size frame = kind == Kind::WINDOW ? windowFrameSize(device) : device;
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::create(mode, frame, WINDOW_TITLE, attributes);
    if (!renderer) {
        error = engine::SdlRenderer::lastError();
        return nullptr;
    }
    return std::make_unique<SdlScreen>(std::move(renderer), device);
}

} // namespace desktop
