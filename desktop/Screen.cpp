#include "desktop/Screen.h"

#include "game/app/AppDelegate.h"

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Node.h"

#include <memory>

namespace desktop {

namespace {

const char* const WINDOW_TITLE = "Party Salon";

class SdlScreen : public Screen {
public:
    explicit SdlScreen(std::unique_ptr<engine::SdlRenderer> renderer) : _renderer(std::move(renderer)) {}

    engine::Renderer* renderer() override { return _renderer.get(); }

    void drawFrame(engine::Node* scene, engine::Node* overlay) override {
        _renderer->beginFrame(engine::Color4::BLACK);
        for (engine::Node* layer : {scene, overlay})
            if (layer) layer->visit(*_renderer, engine::AffineTransform::IDENTITY);
        _renderer->endFrame();
        _drawn = true;
    }

    engine::Image* readFrame() override { return _drawn ? _renderer->readPixels() : nullptr; }

    engine::Vec2 toDevice(int windowX, int windowY) const override {
        return _renderer->windowToPoint(float(windowX), float(windowY));
    }

private:
    std::unique_ptr<engine::SdlRenderer> _renderer;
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
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::create(mode, device, WINDOW_TITLE, attributes);
    if (!renderer) {
        error = engine::SdlRenderer::lastError();
        return nullptr;
    }
    return std::make_unique<SdlScreen>(std::move(renderer));
}

} // namespace desktop
