#include "engine/ui/Font.h"

#include "engine/ui/Utf8.h"

#include <SDL_ttf.h>

#include <vector>

namespace engine {

// The opened face; closing it is the handle's job so a Font never leaks one.
struct Font::Handle {
    explicit Handle(TTF_Font* f) : font(f) {}
    ~Handle() { TTF_CloseFont(font); }
    TTF_Font* font;
};

namespace {
// Proportions of an average Latin face, for when no font file can be opened.
constexpr float ESTIMATE_WIDTH = 0.6f;
constexpr float ESTIMATE_HEIGHT = 1.2f;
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

std::unique_ptr<Font> Font::estimate(int points) {
    return std::unique_ptr<Font>(new Font("", float(points), nullptr));
}

Size Font::measure(const std::string& line) const {
    if (line.empty()) return {0, _lineHeight};
    int w = 0, h = 0;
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
