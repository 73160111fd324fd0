#include "engine/ui/Font.h"

#include "engine/resources/Image.h"
#include "engine/ui/Utf8.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// The opened face; closing it is the handle's job so a Font never leaks one.
struct Font::Handle {
    explicit Handle(TTF_Font* f) : font(f) {}
    ~Handle() { TTF_CloseFont(font); }
    TTF_Font* font;
    const char* script = nullptr; // the shaping set last
};

namespace {
// Proportions of an average Latin face, for when no font file can be opened.
constexpr float ESTIMATE_WIDTH = 0.6f;
constexpr float ESTIMATE_HEIGHT = 1.2f;

bool isArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// The ink of a line of glyphs: one byte of coverage per pixel, rows top first.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

Coverage coverageOf(TTF_Font* font, const std::string& line) {
    Coverage result;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!drawn) return result;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return result;
    if (SDL_LockSurface(rgba) == 0) {
        result.width = rgba->w;
        result.height = rgba->h;
        result.alpha.resize(size_t(rgba->w) * size_t(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) result.alpha[size_t(y) * size_t(rgba->w) + size_t(x)] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return result;
}

// Lays `ink` in `color` over the straight-alpha picture `pixels` with its top-left corner at
// (left, top).
void paint(std::vector<uint8_t>& pixels, int width, int height, const Coverage& ink, int left, int top,
           const Color4& color) {
    for (int y = 0; y < ink.height; ++y) {
        const int py = top + y;
        if (py < 0 || py >= height) continue;
        for (int x = 0; x < ink.width; ++x) {
            const int px = left + x;
            if (px < 0 || px >= width) continue;
            const float sa =
                float(ink.alpha[size_t(y) * size_t(ink.width) + size_t(x)]) * float(color.a) / (255.0f * 255.0f);
            if (sa <= 0) continue;
            uint8_t* p = &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
            const float da = float(p[3]) / 255.0f;
            const float oa = sa + da * (1 - sa);
            const uint8_t src[3] = {color.r, color.g, color.b};
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::lround((float(src[k]) * sa + float(p[k]) * da * (1 - sa)) / oa));
            p[3] = uint8_t(std::lround(oa * 255));
        }
    }
}

} // namespace

Font::Font(std::string path, float size, std::unique_ptr<Handle> handle)
    : _path(std::move(path)), _size(size), _handle(std::move(handle)) {
    if (_handle) {
        _lineHeight = float(TTF_FontHeight(_handle->font));
        _lineSkip = float(TTF_FontLineSkip(_handle->font));
    } else {
        _lineHeight = _lineSkip = ESTIMATE_HEIGHT * _size;
    }
}

Font::~Font() = default;

std::unique_ptr<Font> Font::open(const std::string& path, int points) {
    TTF_Font* face = TTF_OpenFont(path.c_str(), points);
    if (!face) return nullptr;
    return std::unique_ptr<Font>(new Font(path, float(points), std::make_unique<Handle>(face)));
}

std::unique_ptr<Font> Font::estimate(int points) { return std::unique_ptr<Font>(new Font("", float(points), nullptr)); }

void Font::shapeFor(const std::string& line) const {
    const char* script = "Latn";
    TTF_Direction direction = TTF_DIRECTION_LTR;
    for (char32_t c : utf8::codePoints(line)) {
        if (isArabic(c)) {
            script = "Arab";
            direction = TTF_DIRECTION_RTL;
            break;
        }
        if (isThai(c)) {
            script = "Thai";
            break;
        }
    }
    if (_handle->script == script) return;
    // Both fail harmlessly when SDL_ttf was built without HarfBuzz: the text is then unshaped.
    TTF_SetFontDirection(_handle->font, direction);
    TTF_SetFontScriptName(_handle->font, script);
    _handle->script = script;
}

size_t Font::countProvided(const std::u32string& characters) const {
    if (!_handle) return 0;
    size_t count = 0;
    for (char32_t c : characters)
        if (TTF_GlyphIsProvided32(_handle->font, Uint32(c))) ++count;
    return count;
}

Image* Font::render(const std::string& line, const Color4& color, int outlineWidth, const Color4& outlineColor) const {
    if (!_handle || line.empty()) return nullptr;
    shapeFor(line);
    const Coverage inner = coverageOf(_handle->font, line);
    if (inner.width <= 0 || inner.height <= 0) return nullptr;
    const int outline = std::clamp(outlineWidth, 0, 64);
    Coverage ring;
    if (outline > 0) {
        TTF_SetFontOutline(_handle->font, outline);
        ring = coverageOf(_handle->font, line);
        TTF_SetFontOutline(_handle->font, 0);
    }
    const int width = std::max(inner.width + 2 * outline, ring.width);
    const int height = std::max(inner.height + 2 * outline, ring.height);
    if (width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    paint(pixels, width, height, ring, 0, 0, outlineColor);
    paint(pixels, width, height, inner, outline, outline, color);
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return image;
}

Size Font::measure(const std::string& line) const {
    if (line.empty()) return {0, _lineHeight};
    int w = 0, h = 0;
    if (_handle) shapeFor(line);
    if (_handle && TTF_SizeUTF8(_handle->font, line.c_str(), &w, &h) == 0) return {float(w), float(h)};
    return {ESTIMATE_WIDTH * _size * float(utf8::length(line)), _lineHeight};
}

size_t Font::fit(const std::string& line, float width) const {
    // Character boundaries, then the longest prefix that fits by bisection: widths grow with
    // the prefix (kerning aside), and a line is measured a handful of times, not per glyph.
    std::vector<size_t> ends;
    for (size_t i = 0; i < line.size();) {
        i += utf8::characterLength(line, i);
        ends.push_back(i);
    }
    size_t lo = 0, hi = ends.size(); // lo characters fit; more than hi do not
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(line.substr(0, ends[mid - 1])).width <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? 0 : ends[lo - 1];
}

} // namespace engine
