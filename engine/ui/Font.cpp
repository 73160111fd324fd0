/*
 * Opens a font face and turns single lines of UTF-8 text, of mixed direction if need be, into
 * sizes, fitting prefixes and RGBA pictures. FriBidi gives each character a level, the line is cut
 * into runs of one direction in screen order, and SDL_ttf shapes and then measures or draws each
 * run, the results being laid side by side from the left. Direction, script and outline are state
 * of the one face, so even the const methods change it: a run must be shaped before it is measured
 * or drawn. A font without a face still gives estimated sizes but renders nothing.
 */
#include "engine/ui/Font.h"

#include "engine/resources/Image.h"
#include "engine/ui/Utf8.h"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

// The opened face; closing it is the handle's job so a Font never leaks one.
struct Font::Handle {
    explicit Handle(TTF_Font* f) : font(f) {}
    // TTF_CloseFont needs SDL_ttf still initialised, so fonts must be destroyed before TTF_Quit.
    ~Handle() { TTF_CloseFont(font); }
    TTF_Font* font;
    // Starting at null makes the first shapeFor() call always set the face, since no script tag
    // equals it.
    const char* script = nullptr; // the shaping set last
    bool rightToLeft = false;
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

// One entry per code point. visualRuns() pairs the resulting levels by index with
// utf8::characters(), so both must cut the line at the same places.
std::vector<FriBidiChar> bidiCharacters(const std::string& text) {
    const std::u32string points = utf8::codePoints(text);
    return std::vector<FriBidiChar>(points.begin(), points.end());
}

FriBidiParType fribidiDirection(ParagraphDirection direction) {
    switch (direction) {
    case ParagraphDirection::LEFT_TO_RIGHT: return FRIBIDI_PAR_LTR;
    case ParagraphDirection::RIGHT_TO_LEFT: return FRIBIDI_PAR_RTL;
    case ParagraphDirection::AUTO: break;
    }
    // ON is FriBidi's neutral direction: the first strongly directed character then decides.
    return FRIBIDI_PAR_ON;
}

// The embedding level of every character (odd: right to left) under the paragraph direction.
std::vector<FriBidiLevel> embeddingLevels(const std::vector<FriBidiChar>& text, ParagraphDirection paragraph) {
    const auto n = FriBidiStrIndex(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    // FriBidi writes the direction it resolved back into this variable, so the fallback below
    // tests the caller's paragraph instead. A result of 0 means failure, and one level for the
    // whole text then makes the line a single run.
    FriBidiParType direction = fribidiDirection(paragraph);
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), paragraph == ParagraphDirection::RIGHT_TO_LEFT ? 1 : 0);
    return levels;
}

// The ink of a line of glyphs: one byte of coverage per pixel, rows top first.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

Coverage coverageOf(TTF_Font* font, const std::string& line) {
    Coverage result;
    // Drawn in opaque white so that the alpha byte is the coverage alone; the real colour comes in
    // with paint(). On failure the result stays 0 by 0, which render() skips.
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
            // Rows lie pitch bytes apart, which can be more than four per pixel. RGBA32 fixes the
            // byte order on every platform, so alpha is the fourth byte.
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
            // Besides saving work, this keeps the division below sound: with sa above 0, oa is
            // above 0 too.
            if (sa <= 0) continue;
            uint8_t* p = &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
            const float da = float(p[3]) / 255.0f;
            // Source-over for colours not multiplied by alpha, hence the division by oa. White
            // with alpha 51 at full coverage has sa 0.2: on an empty pixel it leaves white with
            // alpha 51, on opaque black a grey of 51 with alpha 255.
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

// Defined here, where Handle is a complete type, because the unique_ptr needs that to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::open(const std::string& path, int points) {
    TTF_Font* face = TTF_OpenFont(path.c_str(), points);
    if (!face) return nullptr;
    return std::unique_ptr<Font>(new Font(path, float(points), std::make_unique<Handle>(face)));
}

std::unique_ptr<Font> Font::estimate(int points) { return std::unique_ptr<Font>(new Font("", float(points), nullptr)); }

// The first strongly directed character decides; digits and spaces before it do not count. A
// paragraph with no such character, such as "12", gives false.
bool Font::isRightToLeft(const std::string& paragraph) {
    const std::vector<FriBidiChar> text = bidiCharacters(paragraph);
    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(text.data(), FriBidiStrIndex(text.size()), types.data());
    return fribidi_get_par_direction(types.data(), FriBidiStrIndex(text.size())) == FRIBIDI_PAR_RTL;
}

// Returns the runs in the order they stand on screen, left to right, while the text inside each
// stays in logical order. In a right-to-left line with Hebrew A, the number 12 and Hebrew B, the
// levels are 1, 2, 1: level 2 turns only the number's own stretch, level 1 turns all three, giving
// B, 12, A.
std::vector<Font::Run> Font::visualRuns(const std::string& line, ParagraphDirection direction) {
    const std::vector<std::string> characters = utf8::characters(line);
    const std::vector<FriBidiLevel> levels = embeddingLevels(bidiCharacters(line), direction);
    struct Stretch {
        std::string text;
        FriBidiLevel level;
    };
    std::vector<Stretch> stretches;
    int highest = 0;
    int lowest = std::numeric_limits<int>::max();
    for (size_t i = 0; i < characters.size() && i < levels.size(); ++i) {
        if (stretches.empty() || stretches.back().level != levels[i]) stretches.push_back({"", levels[i]});
        stretches.back().text += characters[i];
        highest = std::max(highest, int(levels[i]));
        lowest = std::min(lowest, int(levels[i]));
    }
    // From the highest level down to the lowest odd one (the lowest level, rounded up to odd),
    // every stretch of runs at that level or above turns round; the characters inside a
    // right-to-left run are turned by the shaper.
    const int lowestOdd = stretches.empty() ? 1 : (lowest | 1);
    // Higher levels must go first, because each lower level turns round the order they have left
    // behind.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < stretches.size();) {
            if (stretches[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < stretches.size() && stretches[end].level >= level) ++end;
            std::reverse(stretches.begin() + long(i), stretches.begin() + long(end));
            i = end;
        }
    }
    std::vector<Run> runs;
    runs.reserve(stretches.size());
    for (Stretch& stretch : stretches) runs.push_back({std::move(stretch.text), stretch.level % 2 == 1});
    return runs;
}

// The first Arabic or Thai character settles the script of the whole run; without one it counts as
// Latin. Callers must have checked that there is a face.
void Font::shapeFor(const std::string& run, bool rightToLeft) const {
    const char* script = "Latn";
    for (char32_t c : utf8::codePoints(run)) {
        if (isArabic(c)) {
            script = "Arab";
            break;
        }
        if (isThai(c)) {
            script = "Thai";
            break;
        }
    }
    // Compares pointers, not letters. The tags are literals of this method, and a mismatch would
    // only set the same shaping again.
    if (_handle->script == script && _handle->rightToLeft == rightToLeft) return;
    // Both fail harmlessly when SDL_ttf was built without HarfBuzz: the text is then unshaped.
    TTF_SetFontDirection(_handle->font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(_handle->font, script);
    _handle->script = script;
    _handle->rightToLeft = rightToLeft;
}

size_t Font::countProvided(const std::u32string& characters) const {
    if (!_handle) return 0;
    // Repeated characters count each time, so "aab" gives 3 when the face has both letters.
    size_t count = 0;
    for (char32_t c : characters)
        if (TTF_GlyphIsProvided32(_handle->font, Uint32(c))) ++count;
    return count;
}

// Gives nullptr without a face, for an empty line, when no run could be drawn, or when the picture
// would exceed the largest image size.
Image* Font::render(const std::string& line, const Color4& color, int outlineWidth, const Color4& outlineColor,
                    ParagraphDirection direction) const {
    if (!_handle || line.empty()) return nullptr;
    const int outline = std::clamp(outlineWidth, 0, 64);
    struct Piece {
        Coverage inner, ring;
    };
    std::vector<Piece> pieces;
    // The outline adds its margin once around the whole line, not per run: with outline 2, runs 30
    // and 40 wide make 74.
    int width = 2 * outline, height = 0;
    for (const Run& run : visualRuns(line, direction)) {
        shapeFor(run.text, run.rightToLeft);
        Piece piece;
        piece.inner = coverageOf(_handle->font, run.text);
        if (piece.inner.width <= 0 || piece.inner.height <= 0) continue;
        if (outline > 0) {
            // The outline belongs to the face and has to go back to 0, or the next run's inner
            // glyphs and later measurements would be outlined too.
            TTF_SetFontOutline(_handle->font, outline);
            piece.ring = coverageOf(_handle->font, run.text);
            TTF_SetFontOutline(_handle->font, 0);
        }
        width += piece.inner.width;
        height = std::max({height, piece.inner.height + 2 * outline, piece.ring.height});
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return nullptr;
    width = std::max(width, pieces.back().ring.width);
    if (width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    int left = 0;
    // All rings are painted before any inner glyphs, so the outline of one run cannot cover the
    // letters of its neighbour. With outline 2 and a first run 30 wide, the rings start at 0 and
    // 30, the letters at 2 and 32.
    for (const Piece& piece : pieces) {
        paint(pixels, width, height, piece.ring, left, 0, outlineColor);
        left += piece.inner.width;
    }
    left = 0;
    for (const Piece& piece : pieces) {
        paint(pixels, width, height, piece.inner, left + outline, outline, color);
        left += piece.inner.width;
    }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return image;
}

// Sums the run widths and takes the tallest height, without any outline. An empty line has no
// width but keeps the line height.
Size Font::measure(const std::string& line, ParagraphDirection direction) const {
    if (line.empty()) return {0, _lineHeight};
    if (_handle) {
        Size extent(0, 0);
        bool measured = true;
        for (const Run& run : visualRuns(line, direction)) {
            shapeFor(run.text, run.rightToLeft);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(_handle->font, run.text.c_str(), &w, &h) != 0) {
                // One failed run discards the partial sum, and the whole line is estimated
                // instead: five characters at size 20 give 60 by 24.
                measured = false;
                break;
            }
            extent.width += float(w);
            extent.height = std::max(extent.height, float(h));
        }
        if (measured) return extent;
    }
    return {ESTIMATE_WIDTH * _size * float(utf8::length(line)), _lineHeight};
}

// Returns a length in bytes that ends on a character boundary, or 0 when not even the first
// character fits.
size_t Font::fit(const std::string& line, float width, ParagraphDirection direction) const {
    // Character boundaries, then the longest prefix that fits by bisection: widths grow with
    // the prefix (kerning aside), and a line is measured a handful of times, not per glyph.
    std::vector<size_t> ends;
    // characterLength() must return at least 1 here, or the loop would not end.
    for (size_t i = 0; i < line.size();) {
        i += utf8::characterLength(line, i);
        ends.push_back(i);
    }
    size_t lo = 0, hi = ends.size(); // lo characters fit; more than hi do not
    while (lo < hi) {
        // Rounded up so that mid is at least 1 and lo always advances; rounding down would loop
        // forever at lo 3, hi 4. With five characters of 10 each and width 34, mid 3 fits, mid 4
        // does not, and lo ends at 3.
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(line.substr(0, ends[mid - 1]), direction).width <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? 0 : ends[lo - 1];
}

} // namespace engine
