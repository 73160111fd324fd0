// The renderer on SDL2's OpenGL back end, in a window or headless on SDL's offscreen video
// driver. Frames are drawn at the engine's window size onto a picture on the GPU, which a
// window shows scaled to fit and readPixels copies back at that size. It never falls back to
// SDL's software drawing: without OpenGL there is no renderer. Main thread only.
#pragma once

#include "engine/math/Size.h"
#include "engine/graphics/Renderer.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace engine {

class Image;
struct SdlCall;

// Bits the drawing context is asked for; the defaults are what the game asks for.
struct RenderContextAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class SdlRenderer : public Renderer {
public:
    enum class Mode { WINDOW, OFFSCREEN };

    // `size` is the engine's window size in points, one frame pixel each. A window larger than
    // the desktop is shown scaled down. Null, with a diagnostic, when SDL's OpenGL renderer
    // cannot be had, and for a window when there is no display to show it on ("no display").
    static std::unique_ptr<SdlRenderer> create(Mode mode, const Size& size, const std::string& title = "",
                                               const RenderContextAttributes& attributes = RenderContextAttributes());
    // Why the last create() gave null, for callers that go on without drawing.
    static const std::string& lastError();

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Mode getMode() const;
    const Size& getSize() const;
    // Where a mouse position of the window (SDL's window coordinates, y down) falls in window
    // points (y up), through the scaling of the shown frame.
    Vec2 windowToPoint(float x, float y) const;

    void beginFrame(const Color4& clearColor) override;
    // In a window, shows the frame.
    void endFrame() override;
    // The last frame drawn, upright (top row first), at getSize(); autoreleased.
    Image* readPixels();
    void finish() override;

    void beginRenderTarget(const Image& picture) override;
    void endRenderTarget(Image& result) override;

    void drawTexture(Texture2D& texture, const Rect& source, const Rect& quad, const AffineTransform& nodeToWorld,
                     const Color4& tint, bool flipX, bool flipY) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count, const AffineTransform& nodeToWorld,
                       const BlendFunc& blend) override;
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    bool beginLayer() override;
    void endLayer(const LayerTile* tiles, size_t count) override;

    // Draws are held back until what they land on changes; one that an opaque rectangle drawn
    // after it on the same picture covers entirely, or that lies entirely outside the picture
    // or its clip, is skipped: the pixels come out the same. Opaque pictures at full opacity
    // are drawn without blending. What a frame leaves as the last one left it is not drawn.
    DrawStats getDrawStats() const override;
    // Skipping on (the default) or off, for comparisons.
    void setSkipsHiddenDraws(bool skips);
    // The frame keeps its pixels, and a frame is drawn again only where it differs from the
    // last one (the default), or every frame is drawn whole: for comparisons, and for weighing
    // a whole frame's drawing.
    void setRedrawsChangesOnly(bool changesOnly);
    // Every call made to SDL from here on is appended to `log` (null: none), for benchmarks
    // that replay them on getSdlRenderer() alone.
    void setCallLog(std::vector<SdlCall>* log);
    SDL_Renderer* getSdlRenderer() const;

    // The GPU state; textures keep a weak link to it so their copies go with whichever of the
    // two dies first.
    struct Context;

private:
    explicit SdlRenderer(std::shared_ptr<Context> context);
    std::shared_ptr<Context> _context;
};

} // namespace engine
