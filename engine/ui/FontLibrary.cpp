#include "engine/ui/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/resources/AssetBundles.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Whole points, within what a screen can show; a broken layout value must not ask FreeType
// for a glyph cache the size of a building.
int toPoints(float size) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1 point.
    if (!(size >= 1)) return 1;
    return int(std::lround(std::min(size, 1024.0f)));
}

bool isCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
        (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Spaces, controls, invisible formatting and the stand-in for malformed bytes need no glyph.
bool needsGlyph(char32_t c) {
    return c > 0x20 && !(c >= 0x7F && c <= 0xA0) && !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202F) &&
        !(c >= 0x2060 && c <= 0x206F) && c != 0xFEFF && c != 0xFFFD;
}

} // namespace

FontLibrary* FontLibrary::getInstance() {
    // Never deleted, so its fonts stay open until the process ends rather than closing during
    // static destruction.
    static FontLibrary* instance = new FontLibrary();
    return instance;
}

FontLibrary::FontLibrary() {
    // TTF needs no video subsystem; without it every font is the estimate.
    _ttfReady = TTF_WasInit() || TTF_Init() == 0;
    if (!_ttfReady) diagnostic("fonts: cannot start the font renderer: %s", TTF_GetError());
}

Font* FontLibrary::fontFor(const std::string& fontName, float size, const std::string& text) {
    if (_bundleGeneration != AssetBundles::generation()) {
        purge();
        _bundleGeneration = AssetBundles::generation();
    }
    const int points = toPoints(size);
    std::u32string inked;
    bool cjk = false, arabic = false, thai = false;
    for (char32_t c : utf8::codePoints(text)) {
        if (!needsGlyph(c)) continue;
        inked.push_back(c);
        cjk = cjk || isCjk(c);
        arabic = arabic || isArabic(c);
        thai = thai || isThai(c);
    }

    std::vector<std::string> chain;
    if (!fontName.empty()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty()) chain.push_back(std::move(path));
    }
    if (arabic) chain.push_back(ARABIC_FONT_FILE);
    if (thai) chain.push_back(THAI_FONT_FILE);
    if (cjk) chain.push_back(CJK_FONT_FILE);
    chain.push_back(_defaultFile);

    Font* best = nullptr;
    size_t bestCount = 0;
    for (const std::string& path : chain) {
        Font* font = open(path, points);
        if (!font) continue;
        const size_t count = inked.empty() ? 0 : font->countProvided(inked);
        if (count == inked.size()) return font;
        if (!best || count > bestCount) {
            best = font;
            bestCount = count;
        }
    }
    // A font cut to the pack's own texts may have the whole font behind it, for a text from
    // outside the pack; the text is drawn again once it has come.
    for (const std::string& path : chain) AssetBundles::askForFuller(path);
    return best ? best : estimate(points);
}

Font* FontLibrary::open(const std::string& path, int points) {
    auto key = std::make_pair(path, points);
    auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second.get();

    std::unique_ptr<Font> font;
    if (_ttfReady) {
        // Looked up through the files first, so that a font in a bundle still on its way is fetched.
        FileUtils::getInstance()->isFileExist(path);
        font = Font::open(path, points);
        if (!font) diagnostic("fonts: cannot open \"%s\": %s", path.c_str(), TTF_GetError());
    }
    Font* result = font.get();
    _fonts.emplace(std::move(key), std::move(font));
    return result;
}

Font* FontLibrary::estimate(int points) {
    std::unique_ptr<Font>& slot = _estimates[points];
    if (!slot) slot = Font::estimate(points);
    return slot.get();
}

void FontLibrary::setDefaultFontFile(const std::string& path) {
    _defaultFile = path;
    // Failed opens are forgotten too, so the new default is tried afresh.
    purge();
}

// Destroys every font handed out so far; holders must drop their pointers and ask fontFor() again.
void FontLibrary::purge() {
    _fonts.clear();
    _estimates.clear();
}

} // namespace engine
