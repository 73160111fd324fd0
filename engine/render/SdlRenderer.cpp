/*
 * Draws pictures, triangles and filled rectangles through SDL's OpenGL renderer onto a frame
 * texture, which is copied to the window or read back. Calls turn node coordinates into pixels of
 * the target on top of a stack (the frame, a render target, layers) and hand premultiplied
 * geometry to a DrawQueue. SDL gets those draws at a flush, so a change of target, a read back or
 * a change of setting flushes first. beginFrame resets the stack and endFrame presents. The state
 * lives in a shared Context, which the GPU copies kept on the textures refer to weakly.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/SdlCallLog.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Browsers offer WebGL, which SDL drives through its OpenGL ES 2 renderer.
#ifdef __EMSCRIPTEN__
constexpr const char* kGlDriver = "opengles2";
#else
constexpr const char* kGlDriver = "opengl";
#endif

// Without a display SDL falls back to drivers that show nothing; a window nobody can see is
// refused unless such a driver was asked for by name.
bool showsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// One text for all renderers: a failing create() writes it, a succeeding one empties it.
std::string& lastErrorText() {
    static std::string text;
    return text;
}

// The GPU holds premultiplied colours: blending onto a transparent render target and linear
// filtering at the edge of a transparent area both come out right only that way.
inline uint8_t premultiplied(uint8_t c, uint8_t a) { return uint8_t((unsigned(c) * a + 127) / 255); }

void premultiply(const uint8_t* in, uint8_t* out, size_t bytes) { Image::premultiply(in, out, bytes); }

// Undoes the premultiplying in place for pixels read back from the GPU. Rounded division: a stored
// 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 has lost its colour and becomes
// black. Blending can leave a colour above its alpha, such as 200 at alpha 100, which would give
// 510, hence the cap at 255.
void unpremultiply(uint8_t* pixels, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        for (size_t k = 0; k < 3; ++k)
            pixels[i + k] = a == 0 ? 0 : uint8_t(std::min(255u, (pixels[i + k] * 255u + a / 2) / a));
    }
}

// Colours enter the queue in the same premultiplied form as the textures. Red 200 at alpha 128
// becomes (25600 + 127) / 255 = 100; alpha itself is unchanged.
SDL_Color premultipliedColor(const Color4& c) {
    return {premultiplied(c.r, c.a), premultiplied(c.g, c.a), premultiplied(c.b, c.a), c.a};
}

SDL_BlendFactor sdlFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::ZERO: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::ONE: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SRC_COLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::ONE_MINUS_SRC_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DST_COLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::ONE_MINUS_DST_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DST_ALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::ONE_MINUS_DST_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the enumerators.
    return SDL_BLENDFACTOR_ONE;
}

// The same two factors serve colour and alpha, so alpha is blended like a fourth colour channel,
// as premultiplied pixels need. This only composes the mode: whether the renderer supports it
// shows when the mode is set, which create() does for the normal one.
SDL_BlendMode sdlBlend(const BlendFunc& blend) {
    const SDL_BlendFactor s = sdlFactor(blend.source);
    const SDL_BlendFactor d = sdlFactor(blend.destination);
    return SDL_ComposeCustomBlendMode(s, d, SDL_BLENDOPERATION_ADD, s, d, SDL_BLENDOPERATION_ADD);
}

// Whole pixels for a coordinate in points, kept finite and far inside int for broken input.
int toPixel(float v) {
    // The negated comparison also catches NaN, which becomes 0; anything at or below -1e6 becomes
    // -1000000. With both ends bounded, the difference of two results fits an int easily, which
    // pushClip relies on.
    if (!(v > -1e6f)) return v != v ? 0 : -1000000;
    if (!(v < 1e6f)) return 1000000;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(v));
}

} // namespace

// All state behind the public class. It must be owned by a shared_ptr, because textureFor hands
// weak pointers to it to the GPU copies; those tell by them whether SDL's renderer still exists.
struct SdlRenderer::Context : std::enable_shared_from_this<Context> {
    // Where drawing lands now: the frame, a render target or a layer, each with its own clips
    // (in its pixels, y down). A target without a texture swallows what is drawn on it.
    struct Target {
        // Null when the texture could not be made; drawable() then turns draws away while pushes
        // and pops still pair up.
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        // Each entry is already cut to the one below it, so the last alone is the clip in force.
        // Empty means no clip.
        std::vector<SDL_Rect> clips;
    };

    ~Context();

    bool drawable() const;
    // Sends the draws held back for the current target.
    void flush();
    void setTarget(const Target& target);
    void pushTarget(Target target);
    void popTarget();
    void applyClip();
    SDL_FPoint toPixels(const AffineTransform& toWorld, const Vec2& p) const;
    void drawInPieces(SDL_Texture* gpu, const Texture2D& texture, const Rect& source, const Rect& quad,
                      const AffineTransform& nodeToWorld, const SDL_Color& color, bool flipX, bool flipY);
    SDL_Texture* createTexture(int access, int width, int height, const char* what);
    SDL_Texture* textureFor(Texture2D& texture);
    bool readTarget(uint8_t* out, int width, int height);
    SDL_Rect shownFrame() const;
    void present();

    Mode mode = Mode::OFFSCREEN;
    // The frame's size in points, already rounded to the whole pixels of width and height.
    Size size;
    int width = 0;
    int height = 0;
    // The smaller of the GPU's width and height limits; createTexture refuses anything beyond it.
    int maxTextureSize = 0;
    // Set only once SDL's video has started, so that the destructor stops it exactly when it was
    // started here.
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The frame is drawn here rather than straight into the window, so its pixels last from one
    // frame to the next and can be read back.
    SDL_Texture* frame = nullptr;
    // The blend mode for premultiplied colours once create() has composed it; createTexture gives
    // it to each texture, so it must be set before the first one is made.
    SDL_BlendMode normal = SDL_BLENDMODE_BLEND;

    // The last entry is where drawing lands. The first is the frame, put there by create() and
    // kept from then on, so back() is valid in every drawing call.
    std::vector<Target> targets;
    // The render texture's picture between beginRenderTarget and endRenderTarget: its place on
    // the stack, and the texture kept for the next one of the same size.
    size_t renderTargetIndex = 0;
    // Stays true while the picture's target is open, even when that target has no texture.
    bool renderTargetOpen = false;
    SDL_Texture* spareTarget = nullptr;
    int spareWidth = 0;
    int spareHeight = 0;
    // One layer texture per nesting depth, reused frame after frame.
    std::vector<Target> layerPool;
    // Layers open now, which is also the place in layerPool of the next one.
    size_t layerDepth = 0;

    DrawQueue queue;
    DrawStats stats;
    // Scratch for pictures drawn in pieces.
    std::vector<float> edgeX, edgeU, edgeY, edgeV;
    std::vector<SDL_FPoint> grid;
    std::vector<Texture2D::Cell> cells;
    // The coverage column each piece column takes its cell from, worked out once and used for
    // every row.
    std::vector<int> cellColumns;
    bool skipHidden = true;
    // Not owned; null when nothing is recorded.
    std::vector<SdlCall>* log = nullptr;
    std::vector<SDL_Vertex> vertices;
    // Premultiplied pixels on their way to SDL_UpdateTexture. Every upload overwrites it, so its
    // content means nothing after the call that filled it.
    std::vector<uint8_t> scratch;
};

namespace {

// The GPU copy of a texture's picture, dropped with the texture, or left to SDL when the
// renderer goes first (destroying SDL's renderer destroys its textures).
class GpuTexture : public Texture2D::RendererData {
public:
    GpuTexture(std::weak_ptr<SdlRenderer::Context> context, const SdlRenderer::Context* id, SDL_Texture* gpu, int w,
               int h)
        : owner(std::move(context)), ownerId(id), texture(gpu), width(w), height(h) {}
    ~GpuTexture() override {
        // An expired owner means that SDL's renderer has been destroyed, or is being destroyed,
        // along with this texture; destroying it again would touch freed memory.
        if (!owner.expired()) SDL_DestroyTexture(texture);
    }

    std::weak_ptr<SdlRenderer::Context> owner;
    // Only compared with a Context's address, never followed, so it may outlast what it points to.
    const SdlRenderer::Context* ownerId;
    SDL_Texture* texture;
    int width;
    int height;
    // The version of the picture last uploaded. textureFor uploads again when the texture's own
    // version differs.
    uint64_t version = 0;
};

} // namespace

// Takes things down in the reverse order of their making: the renderer draws into the window, and
// both need SDL's video. The checks let a create() that failed halfway drop whatever it had made.
SdlRenderer::Context::~Context() {
    if (renderer) SDL_DestroyRenderer(renderer); // and every texture made with it
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asked before geometry is converted or queued, so a target without a texture, or a clip with no
// area, costs next to nothing. Only the last clip counts, since it lies within all the others.
bool SdlRenderer::Context::drawable() const {
    const Target& t = targets.back();
    return t.texture && (t.clips.empty() || (t.clips.back().w > 0 && t.clips.back().h > 0));
}

// The draws go to whatever target SDL has at this moment, so this must run before
// SDL_SetRenderTarget; otherwise they would land on the wrong texture.
void SdlRenderer::Context::flush() {
    if (!queue.empty()) queue.submit(renderer, skipHidden, stats, log);
}

// Makes SDL, the queue and the clip agree on one target. The flush comes first, while SDL still
// points at the old target. Without a texture SDL's target is left alone, which does no harm
// because drawable() lets no draw through until another target is set.
void SdlRenderer::Context::setTarget(const Target& target) {
    flush();
    if (target.texture) {
        SDL_SetRenderTarget(renderer, target.texture);
        if (log) {
            SdlCall call;
            call.kind = SdlCall::Kind::TARGET;
            call.texture = target.texture;
            log->push_back(std::move(call));
        }
    }
    // Only the frame counts as retained. Layers and render targets start each time from new
    // content, so there is no earlier picture to redraw changes on.
    queue.setTarget(target.width, target.height, target.texture != nullptr && target.texture == frame);
    applyClip();
}

void SdlRenderer::Context::pushTarget(Target target) {
    targets.push_back(std::move(target));
    setTarget(targets.back());
}

void SdlRenderer::Context::popTarget() {
    if (targets.size() <= 1) return; // the frame stays
    targets.pop_back();
    // The uncovered target gets its size and its own clips back in the queue, not just its place
    // in SDL.
    setTarget(targets.back());
}

// Has to follow every change to the last target's clips, since the queue knows only the clip it
// was last given.
void SdlRenderer::Context::applyClip() {
    const Target& t = targets.back();
    // drawable() keeps an empty clip from drawing.
    queue.setClip(t.clips.empty() ? nullptr : &t.clips.back());
}

// World points have y up, pixels y down, so y is turned over by the height of the current target:
// on one 600 high, y = 100 becomes 500. Points must therefore be converted after the target they
// are meant for has been pushed.
SDL_FPoint SdlRenderer::Context::toPixels(const AffineTransform& toWorld, const Vec2& p) const {
    const Vec2 w = toWorld.apply(p);
    return {w.x, float(targets.back().height) - w.y};
}

// A picture is drawn cell by cell of its coverage, so that its empty cells are left out and its
// opaque ones hide what they cover. Every piece's corners lie on the same lines as the whole
// quad's, so the pieces meet without gaps and show the picture as the whole quad does.
void SdlRenderer::Context::drawInPieces(SDL_Texture* gpu, const Texture2D& texture, const Rect& source,
                                        const Rect& quad, const AffineTransform& nodeToWorld, const SDL_Color& color,
                                        bool flipX, bool flipY) {
    const Texture2D::Coverage& coverage = texture.getCoverage();
    // An opaque picture has no empty cells to leave out: larger pieces are enough to skip
    // what lies hidden, and cost less to weigh.
    const bool opaque = texture.isOpaque();
    const float cell = float(Texture2D::COVERAGE_CELL * (opaque ? 2 : 1));
    const float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    // Texel lines within the source: its edges and the cell edges between them. Each piece
    // takes the cell its first texel lies in.
    const auto lines = [cell](float from, float to, int count, std::vector<float>& out) {
        out.clear();
        out.push_back(from);
        for (float at = (std::floor(from / cell) + 1) * cell; at < to && int(out.size()) <= count; at += cell)
            out.push_back(at);
        out.push_back(to);
    };
    lines(source.getMinX(), source.getMaxX(), coverage.columns, edgeU);
    lines(source.getMinY(), source.getMaxY(), coverage.rows, edgeV);
    const auto cellOf = [cell](float texel, int count) {
        // Clamped, so that a source partly outside the picture still names an existing cell.
        return std::clamp(int(std::floor(texel / cell)), 0, count - 1);
    };
    cells.clear();
    // A tint that is not fully opaque makes every piece see-through; marking such pieces OPAQUE
    // would let them hide draws that must show beneath.
    if (opaque)
        cells.assign((edgeU.size() - 1) * (edgeV.size() - 1),
                     color.a == 255 ? Texture2D::Cell::OPAQUE : Texture2D::Cell::MIXED);
    if (!opaque) {
        cellColumns.clear();
        for (size_t column = 0; column + 1 < edgeU.size(); ++column)
            cellColumns.push_back(cellOf(edgeU[column], coverage.columns));
    }
    for (size_t row = 0; !opaque && row + 1 < edgeV.size(); ++row) {
        // Coverage cells are stored row by row. The row is found once per piece row, from the
        // texel its top line lies on.
        const Texture2D::Cell* cellRow =
            &coverage.cells[size_t(cellOf(edgeV[row], coverage.rows)) * size_t(coverage.columns)];
        for (int column : cellColumns) {
            const Texture2D::Cell kind = cellRow[column];
            // Empty cells stay empty under any tint, but an opaque cell under a translucent one
            // has to be blended.
            cells.push_back(kind == Texture2D::Cell::OPAQUE && color.a != 255 ? Texture2D::Cell::MIXED : kind);
        }
    }
    // From texels to node space (y up, the source's top row at the quad's top unless
    // flipped), to pixels.
    const float sw = source.size.width, sh = source.size.height;
    // The outer edges are the quad's own.
    edgeX.clear();
    // Turns each texel line into its share of the source and then into a place across the quad: on
    // a quad from 0 to 100, share 0.25 gives 25, or 75 when flipped. The last line takes the
    // quad's edge itself instead of a product that rounding could move.
    for (size_t i = 0; i < edgeU.size(); ++i) {
        const float share = i + 1 == edgeU.size() ? 1 : (edgeU[i] - source.getMinX()) / sw;
        edgeX.push_back(share == 1  ? (flipX ? quad.getMinX() : quad.getMaxX())
                            : flipX ? quad.getMaxX() - share * quad.size.width
                                    : quad.getMinX() + share * quad.size.width);
        // Only now does the line become a 0 to 1 texture coordinate; the share above needed it in
        // texels.
        edgeU[i] /= tw;
    }
    edgeY.clear();
    for (size_t i = 0; i < edgeV.size(); ++i) {
        const float share = i + 1 == edgeV.size() ? 1 : (edgeV[i] - source.getMinY()) / sh;
        // Rows run down the picture while y runs up, so unflipped rows start at the quad's top,
        // getMaxY(), and end at getMinY().
        edgeY.push_back(share == 1  ? (flipY ? quad.getMaxY() : quad.getMinY())
                            : flipY ? quad.getMinY() + share * quad.size.height
                                    : quad.getMaxY() - share * quad.size.height);
        edgeV[i] /= th;
    }
    // With no turn or slant, a column's x does not depend on y nor a row's y on x, so one
    // conversion per line is enough and any fixed other coordinate will do.
    if (nodeToWorld.b == 0 && nodeToWorld.c == 0) {
        for (float& x : edgeX) x = toPixels(nodeToWorld, {x, quad.getMinY()}).x;
        for (float& y : edgeY) y = toPixels(nodeToWorld, {quad.getMinX(), y}).y;
        queue.pieces(gpu, color, normal, edgeX, edgeU, edgeY, edgeV, cells);
        return;
    }
    // Row by row, each across all columns, which is the order turnedPieces expects: 3 columns and
    // 2 rows of pieces make 4 x 3 = 12 points.
    grid.clear();
    for (float y : edgeY)
        for (float x : edgeX) grid.push_back(toPixels(nodeToWorld, {x, y}));
    queue.turnedPieces(gpu, color, normal, grid, edgeU, edgeV, cells);
}

// Gives null after a diagnostic when the size is out of range or SDL refuses; callers must check
// for it. The texture belongs to SDL's renderer and goes with it at the latest.
SDL_Texture* SdlRenderer::Context::createTexture(int access, int w, int h, const char* what) {
    if (w < 1 || h < 1 || w > maxTextureSize || h > maxTextureSize) {
        diagnostic("renderer: no %s of %d x %d (the GPU takes at most %d)", what, w, h, maxTextureSize);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, w, h);
    if (!texture) {
        diagnostic("renderer: cannot make a %s of %d x %d: %s", what, w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, normal);
    return texture;
}

// Finds the GPU copy of a texture, making or refreshing it when needed. The copy is kept on the
// texture itself and reused as long as the version matches; a changed picture of the same size is
// uploaded into the existing texture, and only a new size needs a new one. Null means that there
// is nothing to draw.
SDL_Texture* SdlRenderer::Context::textureFor(Texture2D& texture) {
    auto* data = dynamic_cast<GpuTexture*>(texture.getRendererData());
    // Both tests are needed: a new Context may be given the address of a destroyed one, and then
    // only the expired weak pointer tells them apart.
    if (data && (data->ownerId != this || data->owner.expired())) data = nullptr; // another renderer's
    if (data && data->version == texture.getVersion()) return data->texture;

    const Image* image = texture.getImage();
    if (!image || !image->getData()) return nullptr;
    const int w = image->getWidth(), h = image->getHeight();
    if (!data || data->width != w || data->height != h) {
        SDL_Texture* made = createTexture(SDL_TEXTUREACCESS_STATIC, w, h, "texture");
        if (!made) {
            texture.setRendererData(nullptr);
            return nullptr;
        }
        // The raw pointer is taken before ownership moves to the texture, and stays usable below
        // because the texture now holds the object.
        auto fresh = std::make_unique<GpuTexture>(weak_from_this(), this, made, w, h);
        data = fresh.get();
        texture.setRendererData(std::move(fresh));
    }
    // A decoder thread may have premultiplied the picture already.
    queue.textureChanged(data->texture);
    if (std::unique_ptr<uint8_t[]> ready = image->takePremultipliedData()) {
        SDL_UpdateTexture(data->texture, nullptr, ready.get(), w * 4);
    } else {
        scratch.resize(image->getDataLen());
        premultiply(image->getData(), scratch.data(), scratch.size());
        SDL_UpdateTexture(data->texture, nullptr, scratch.data(), w * 4);
    }
    // Recorded only after the upload, so that the early return above finds pixels that match this
    // version.
    data->version = texture.getVersion();
    return data->texture;
}

// Reads the current target into `out`, which must hold w * h * 4 bytes, with straight alpha. A
// size that differs from the target's is refused before anything is written. The queue must have
// been flushed, or the last draws would be missing.
bool SdlRenderer::Context::readTarget(uint8_t* out, int w, int h) {
    const Target& t = targets.back();
    if (!t.texture || t.width != w || t.height != h) return false;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out, w * 4) != 0) {
        diagnostic("renderer: cannot read pixels back: %s", SDL_GetError());
        return false;
    }
    unpremultiply(out, size_t(w) * size_t(h) * 4);
    return true;
}

// The largest rectangle of the frame's proportions that fits the output, centred. A frame of 800 x
// 600 in an output of 1920 x 1080 is scaled by min(2.4, 1.8) = 1.8 and shown as 1440 x 1080 at x =
// 240. windowToPoint undoes the same rectangle, so the two must stay in step.
SDL_Rect SdlRenderer::Context::shownFrame() const {
    int outW = width, outH = height;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const double scale = std::min(double(outW) / width, double(outH) / height);
    const int w = std::max(1, int(std::lround(width * scale)));
    const int h = std::max(1, int(std::lround(height * scale)));
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

// Copies the finished frame to the window and shows it. The flush must come before the switch to
// the window, as queued draws belong to the frame.
void SdlRenderer::Context::present() {
    flush();
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Blackens the bars beside or above and below the frame when the window has other proportions.
    SDL_RenderClear(renderer);
    const SDL_Rect shown = shownFrame();
    // Copied without blending, so that frame pixels with alpha below 255 are not mixed with the
    // black beneath; the usual mode is put back afterwards.
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, frame, nullptr, &shown);
    SDL_SetTextureBlendMode(frame, normal);
    SDL_RenderPresent(renderer);
    // Points SDL back at the frame, so that what is drawn next does not land in the window.
    setTarget(targets.back());
}

// ---------------------------------------------------------------------------------------------

const std::string& SdlRenderer::lastError() { return lastErrorText(); }

// Starts video, makes the window, the OpenGL renderer and the frame texture, in that order because
// each needs the one before. Each failure returns null through `fail`, and dropping the context
// then releases whatever was already made.
std::unique_ptr<SdlRenderer> SdlRenderer::create(Mode mode, const Size& size, const std::string& title,
                                                 const RenderContextAttributes& attributes) {
    // The reason is built before the call, so SDL's error text is taken before the context's
    // teardown can replace it.
    auto fail = [](const std::string& why) {
        lastErrorText() = why;
        diagnostic("renderer: %s", why.c_str());
        return std::unique_ptr<SdlRenderer>();
    };
    const int width = toPixel(size.width), height = toPixel(size.height);
    if (width < 1 || height < 1) return fail("no frame of " + std::to_string(width) + " x " + std::to_string(height));

    auto context = std::make_shared<Context>();
    context->mode = mode;
    context->size = Size(float(width), float(height));
    context->width = width;
    context->height = height;

    // The choice of driver counts only when video starts for the first time; if it is already
    // running, the driver in use stays.
    const bool firstVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (firstVideo && mode == Mode::OFFSCREEN) {
        // Overrides SDL_VIDEODRIVER too; headless must not open a window on a desktop, nor take
        // Ctrl-C away from the terminal for an event queue nobody reads.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Reset at once, whether or not the start succeeded, so that a later start of SDL's video is
    // not forced offscreen.
    if (firstVideo && mode == Mode::OFFSCREEN) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) return fail(std::string("no video: ") + SDL_GetError());
    context->videoStarted = true;
    // Can be asked only now: the driver has no name until video has started.
    if (mode == Mode::WINDOW && showsNothing()) return fail("no display");

    int windowW = width, windowH = height;
    Uint32 flags = SDL_WINDOW_OPENGL;
    // SDL's renderer needs a window even when nothing is shown, so offscreen gets a hidden one.
    if (mode == Mode::OFFSCREEN) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect desk;
        if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0) {
            // Room for the window's frame and title bar.
            const double scale = std::min({1.0, 0.95 * desk.w / width, 0.92 * desk.h / height});
            // Only the window shrinks; the frame keeps its full size and present() scales it. For
            // 1600 x 1200 on a usable area of 1280 x 720, the scale is min(1, 0.76, 0.552), which
            // gives a window of 883 x 662. The 1.0 keeps a small frame from being enlarged.
            windowW = std::max(1, int(width * scale));
            windowH = std::max(1, int(height * scale));
        }
    }
    // SDL reads these attributes when it creates an OpenGL window, so they have to be set before
    // it.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.multisamplingCount);
    context->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH, flags);
    if (!context->window) return fail(std::string("no window: ") + SDL_GetError());

    // Overridden, so that no environment setting can put us on the software renderer.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, kGlDriver, SDL_HINT_OVERRIDE);
    // Naming a driver turns SDL's batching off unless it is asked for.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_OVERRIDE);
    context->renderer = SDL_CreateRenderer(context->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
    if (!context->renderer) return fail(std::string("no OpenGL renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    // The hint is only a wish, so the name of the renderer SDL really made is checked, along with
    // its ability to draw onto textures, which the frame, the layers and the render targets all
    // need.
    if (SDL_GetRendererInfo(context->renderer, &info) != 0 || std::strcmp(info.name, kGlDriver) != 0 ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return fail("SDL gave no OpenGL renderer with render targets");
    context->maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
    // Used when the driver reports no limit; otherwise createTexture would refuse every size.
    if (context->maxTextureSize <= 0) context->maxTextureSize = 4096;

    context->normal = sdlBlend(BlendFunc::NORMAL);
    // Also the test of support: SDL reports an error here if the renderer cannot do the composed
    // mode.
    if (SDL_SetRenderDrawBlendMode(context->renderer, context->normal) != 0)
        return fail(std::string("the OpenGL renderer does not blend premultiplied colours: ") + SDL_GetError());
    context->frame = context->createTexture(SDL_TEXTUREACCESS_TARGET, width, height, "frame");
    if (!context->frame) return fail("no frame of " + std::to_string(width) + " x " + std::to_string(height));
    context->targets.push_back({context->frame, width, height, {}});
    // SDL must be pointed at the frame before the clear below, which would otherwise fill the
    // window and leave the new texture's content undefined.
    context->setTarget(context->targets.back());
    SDL_SetRenderDrawColor(context->renderer, 0, 0, 0, 255);
    SDL_RenderClear(context->renderer);

    lastErrorText().clear();
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(context)));
}

SdlRenderer::SdlRenderer(std::shared_ptr<Context> context) : _context(std::move(context)) {}

// The GPU copies hold only weak pointers, so textures that outlive the renderer do not keep its
// context alive.
SdlRenderer::~SdlRenderer() = default;

SdlRenderer::Mode SdlRenderer::getMode() const { return _context->mode; }

const Size& SdlRenderer::getSize() const { return _context->size; }

// From window coordinates to output pixels, which differ on high-density displays, then out of the
// shown rectangle into frame points with y up. In a 960 x 540 window with a 1920 x 1080 output and
// an 800 x 600 frame, (480, 270) becomes pixel (960, 540) and then point (400, 300). Positions
// over the black bars give points outside the frame; nothing is clamped.
Vec2 SdlRenderer::windowToPoint(float x, float y) const {
    Context& c = *_context;
    int windowW = c.width, windowH = c.height, outW = c.width, outH = c.height;
    SDL_GetWindowSize(c.window, &windowW, &windowH);
    SDL_GetRendererOutputSize(c.renderer, &outW, &outH);
    const float px = windowW > 0 ? x * float(outW) / float(windowW) : x;
    const float py = windowH > 0 ? y * float(outH) / float(windowH) : y;
    const SDL_Rect shown = c.shownFrame();
    return {(px - float(shown.x)) * float(c.width) / float(shown.w),
            float(c.height) - (py - float(shown.y)) * float(c.height) / float(shown.h)};
}

void SdlRenderer::beginFrame(const Color4& clearColor) {
    Context& c = *_context;
    // Whatever a broken frame left open is closed; the frame starts on a clean stack.
    c.flush();
    c.targets.resize(1);
    c.targets.front().clips.clear();
    c.renderTargetOpen = false;
    c.layerDepth = 0;
    c.setTarget(c.targets.front());
    // Queued rather than done at once, so the queue can weigh the clear with the frame's other
    // draws.
    c.queue.clear(premultipliedColor(clearColor));
}

void SdlRenderer::endFrame() {
    Context& c = *_context;
    // Comes before the stack is cut, so that draws still waiting reach the target they were made
    // for. Layers left open are dropped without being drawn onto the frame.
    c.flush();
    c.targets.resize(1);
    c.targets.front().clips.clear();
    c.layerDepth = 0;
    c.setTarget(c.targets.front());
    if (c.mode == Mode::WINDOW)
        c.present();
    else
        SDL_RenderFlush(c.renderer);
}

// Gives the frame's pixels, with straight alpha, even while a layer or render target is open. The
// buffer starts at zero, so a read that fails without writing yields a transparent picture and a
// diagnostic.
Image* SdlRenderer::readPixels() {
    Context& c = *_context;
    c.flush();
    std::vector<uint8_t> pixels(size_t(c.width) * size_t(c.height) * 4);
    const bool elsewhere = c.targets.size() > 1;
    // Switched only after the flush above, whose draws belong to the open target. The setTarget
    // call afterwards returns SDL to that target.
    if (elsewhere) SDL_SetRenderTarget(c.renderer, c.frame);
    if (SDL_RenderReadPixels(c.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), c.width * 4) != 0)
        diagnostic("renderer: cannot read the frame back: %s", SDL_GetError());
    if (elsewhere) c.setTarget(c.targets.back());
    unpremultiply(pixels.data(), pixels.size());
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), c.width, c.height);
    return image;
}

// Reading back a single pixel makes the CPU wait until the GPU has done the work sent before it; a
// plain flush would only hand the work over.
void SdlRenderer::finish() {
    _context->flush();
    uint8_t pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(_context->renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

void SdlRenderer::beginRenderTarget(const Image& picture) {
    Context& c = *_context;
    if (c.renderTargetOpen) {
        diagnostic("renderer: a render target inside another");
        return;
    }
    c.flush();
    const int w = picture.getWidth(), h = picture.getHeight();
    SDL_Texture* texture = nullptr;
    if (c.spareTarget && c.spareWidth == w && c.spareHeight == h) {
        texture = c.spareTarget;
        // Taken out of the spare slot while in use, so that endRenderTarget does not destroy it
        // when it puts a texture there.
        c.spareTarget = nullptr;
    } else if (picture.getData()) {
        texture = c.createTexture(SDL_TEXTUREACCESS_TARGET, w, h, "render target");
    }
    if (texture) {
        c.scratch.resize(picture.getDataLen());
        premultiply(picture.getData(), c.scratch.data(), c.scratch.size());
        SDL_UpdateTexture(texture, nullptr, c.scratch.data(), w * 4);
    }
    // Opened even without a texture: the draws up to endRenderTarget are then swallowed instead of
    // landing on the target below.
    c.renderTargetOpen = true;
    c.renderTargetIndex = c.targets.size();
    c.pushTarget({texture, w, h, {}});
}

void SdlRenderer::endRenderTarget(Image& result) {
    Context& c = *_context;
    if (!c.renderTargetOpen || c.renderTargetIndex >= c.targets.size()) return;
    // Such layers are thrown away, not drawn onto the picture; each gives back its depth, so that
    // the next layer reuses the right pool entry.
    while (c.targets.size() > c.renderTargetIndex + 1) { // layers left open inside
        c.popTarget();
        if (c.layerDepth > 0) --c.layerDepth;
    }
    c.flush();
    Context::Target& target = c.targets.back();
    if (target.texture) {
        if (result.getData()) c.readTarget(result.getData(), result.getWidth(), result.getHeight());
        // At most one spare is kept, so an older one, perhaps of another size, makes room for this
        // one.
        if (c.spareTarget) SDL_DestroyTexture(c.spareTarget);
        // Texture and size are copied out before popTarget, which destroys the entry that `target`
        // refers to.
        c.spareTarget = target.texture;
        c.spareWidth = target.width;
        c.spareHeight = target.height;
    }
    c.renderTargetOpen = false;
    c.popTarget();
}

void SdlRenderer::drawTexture(Texture2D& texture, const Rect& source, const Rect& quad,
                              const AffineTransform& nodeToWorld, const Color4& tint, bool flipX, bool flipY) {
    Context& c = *_context;
    // Tested before textureFor, so a picture that would not show is not uploaded on its account.
    if (tint.a == 0 || !c.drawable() || quad.size.width == 0 || quad.size.height == 0) return;
    SDL_Texture* gpu = c.textureFor(texture);
    if (!gpu) return;
    const SDL_Color color = premultipliedColor(tint);
    // Without coverage cells, or with an empty source that could not be divided into shares, the
    // picture goes as one plain quad.
    if (texture.getCoverage().columns > 0 && source.size.width > 0 && source.size.height > 0) {
        c.drawInPieces(gpu, texture, source, quad, nodeToWorld, color, flipX, flipY);
        return;
    }
    const float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th; // v0 at the top of the quad
    // Flipping swaps the texture coordinates and leaves the corners where they are.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    SDL_Vertex corners[4] = {
        {c.toPixels(nodeToWorld, {quad.getMinX(), quad.getMinY()}), color, {u0, v1}},
        {c.toPixels(nodeToWorld, {quad.getMaxX(), quad.getMinY()}), color, {u1, v1}},
        {c.toPixels(nodeToWorld, {quad.getMaxX(), quad.getMaxY()}), color, {u1, v0}},
        {c.toPixels(nodeToWorld, {quad.getMinX(), quad.getMaxY()}), color, {u0, v0}},
    };
    // Both must hold: an opaque picture under a translucent tint still shows what lies beneath,
    // and so does a translucent picture under a full tint.
    c.queue.quad(gpu, corners, c.normal, tint.a == 255 && texture.isOpaque());
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count,
                                const AffineTransform& nodeToWorld, const BlendFunc& blend) {
    Context& c = *_context;
    // Leftover vertices that make no whole triangle are dropped: 7 become 6, and 2 become none.
    count -= count % 3;
    if (count == 0 || !vertices || !c.drawable() || count > size_t(1) << 30) return;
    SDL_Texture* gpu = texture ? c.textureFor(*texture) : nullptr;
    // A missing texture means plain colours, but a texture without a GPU copy draws nothing; going
    // on would show its triangles as bare colour.
    if (texture && !gpu) return;
    c.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        c.vertices[i] = {
            c.toPixels(nodeToWorld, v.position), premultipliedColor(v.color), {v.texCoord.x, v.texCoord.y}};
    }
    // Blended as the caller asks, and with no opaque flag to pass, so the queue is not told that
    // these hide anything.
    c.queue.triangles(gpu, c.vertices.data(), count, sdlBlend(blend));
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4& color) {
    Context& c = *_context;
    if (color.a == 0 || !c.drawable()) return;
    const SDL_Color fill = premultipliedColor(color);
    SDL_Vertex corners[4] = {
        {c.toPixels(nodeToWorld, {rect.getMinX(), rect.getMinY()}), fill, {0, 0}},
        {c.toPixels(nodeToWorld, {rect.getMaxX(), rect.getMinY()}), fill, {0, 0}},
        {c.toPixels(nodeToWorld, {rect.getMaxX(), rect.getMaxY()}), fill, {0, 0}},
        {c.toPixels(nodeToWorld, {rect.getMinX(), rect.getMaxY()}), fill, {0, 0}},
    };
    // No texture, so the zero texture coordinates are not used. At full alpha the fill can hide
    // earlier draws.
    c.queue.quad(nullptr, corners, c.normal, color.a == 255);
}

// Rounds each edge by itself, so that neighbouring rectangles sharing an edge meet on the same
// pixel line: 10.4 to 20.6 becomes 10 to 21. Rows are turned over with the target's height: on one
// 600 high, y from 100 to 150 becomes rows 450 to 500.
void SdlRenderer::pushClip(const Rect& worldRect) {
    Context& c = *_context;
    Context::Target& t = c.targets.back();
    const int left = toPixel(worldRect.getMinX()), right = toPixel(worldRect.getMaxX());
    const int top = t.height - toPixel(worldRect.getMaxY()), bottom = t.height - toPixel(worldRect.getMinY());
    SDL_Rect clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    const SDL_Rect within = t.clips.empty() ? SDL_Rect{0, 0, t.width, t.height} : t.clips.back();
    SDL_Rect both;
    if (!SDL_IntersectRect(&clip, &within, &both)) both = {0, 0, 0, 0};
    // Pushed even when empty, so that every popClip has its entry; drawable() then stops draws
    // until it is popped.
    t.clips.push_back(both);
    c.applyClip();
}

void SdlRenderer::popClip() {
    Context& c = *_context;
    if (c.targets.back().clips.empty()) return;
    c.targets.back().clips.pop_back();
    c.applyClip();
}

// Redirects drawing to a transparent texture of the same size as the target below, which endLayer
// draws back. On false nothing was pushed, so endLayer must not be called for it: it would close
// an outer layer instead.
bool SdlRenderer::beginLayer() {
    Context& c = *_context;
    const Context::Target& under = c.targets.back();
    if (!under.texture) return false;
    if (c.layerPool.size() <= c.layerDepth) c.layerPool.resize(c.layerDepth + 1);
    Context::Target& layer = c.layerPool[c.layerDepth];
    if (!layer.texture || layer.width != under.width || layer.height != under.height) {
        if (layer.texture) SDL_DestroyTexture(layer.texture);
        layer = {c.createTexture(SDL_TEXTUREACCESS_TARGET, under.width, under.height, "layer"),
                 under.width,
                 under.height,
                 {}};
        if (!layer.texture) return false;
    }
    // The same size and clips mean that world points fall on the same pixels in the layer as below
    // it.
    layer.clips = under.clips;
    // The texture is reused every frame, so a draw of it can look the same while its content
    // differs; without this notice the frame might keep the old pixels there.
    c.queue.textureChanged(layer.texture);
    ++c.layerDepth;
    // The stack gets a copy, so clips pushed inside the layer leave the pool entry alone, and the
    // pool may grow for deeper layers.
    c.pushTarget(layer);
    // Removes what the last use of this texture left behind.
    c.queue.clear({0, 0, 0, 0});
    return true;
}

// Closes the innermost layer and draws its tiles, each a source rectangle of the layer moved to a
// destination, onto the target beneath. No tiles means that the layer vanishes unseen.
void SdlRenderer::endLayer(const LayerTile* tiles, size_t count) {
    Context& c = *_context;
    if (c.layerDepth == 0 || c.targets.size() <= 1) return;
    // Read before popTarget removes the entry. The texture itself stays in the pool, so it can
    // still be drawn.
    SDL_Texture* layer = c.targets.back().texture;
    const float w = float(c.targets.back().width), h = float(c.targets.back().height);
    --c.layerDepth;
    c.popTarget();
    // The limit keeps the vertex count in bounds: 2^26 tiles of 6 vertices are about 403 million,
    // below the 2^30 that drawTriangles accepts.
    if (!tiles || count == 0 || !c.drawable() || count > size_t(1) << 26) return;
    c.vertices.clear();
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < count; ++i) {
        const Rect& s = tiles[i].source;
        const Rect& d = tiles[i].destination;
        if (d.size.width <= 0 || d.size.height <= 0) continue;
        const float u0 = s.getMinX() / w, u1 = s.getMaxX() / w;
        // Tile sources have y up, texture rows run down. In a layer 600 high, a source from y = 0
        // to 150 gives v0 = 0.75 and v1 = 1, the bottom quarter.
        const float v0 = (h - s.getMaxY()) / h, v1 = (h - s.getMinY()) / h;
        const AffineTransform& id = AffineTransform::IDENTITY;
        const SDL_Vertex corners[4] = {
            {c.toPixels(id, {d.getMinX(), d.getMinY()}), white, {u0, v1}},
            {c.toPixels(id, {d.getMaxX(), d.getMinY()}), white, {u1, v1}},
            {c.toPixels(id, {d.getMaxX(), d.getMaxY()}), white, {u1, v0}},
            {c.toPixels(id, {d.getMinX(), d.getMaxY()}), white, {u0, v0}},
        };
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) c.vertices.push_back(corners[k]);
    }
    c.queue.triangles(layer, c.vertices.data(), c.vertices.size(), c.normal);
}

// Totals that keep adding up over the frames, so one frame's share is the difference of two
// readings. Draws still queued are not in them yet.
DrawStats SdlRenderer::getDrawStats() const { return _context->stats; }

// Flushed first, so that the draws already queued are sent under the setting they were made with.
void SdlRenderer::setSkipsHiddenDraws(bool skips) {
    _context->flush();
    _context->skipHidden = skips;
}

void SdlRenderer::setRedrawsChangesOnly(bool changesOnly) {
    _context->flush();
    _context->queue.setRedrawsChangesOnly(changesOnly);
}

// The list is not owned and must outlive its use here; pass null before destroying it. Draws
// queued earlier still go to the old log.
void SdlRenderer::setCallLog(std::vector<SdlCall>* log) {
    _context->flush();
    _context->log = log;
}

SDL_Renderer* SdlRenderer::getSdlRenderer() const { return _context->renderer; }

} // namespace engine
