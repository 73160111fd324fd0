#include "engine/ui/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Whole points, within what a screen can show; a broken layout value must not ask FreeType
// for a glyph cache the size of a building.
int toPoints(float size) {
    if (!(size >= 1)) return 1;
    return int(std::lround(std::min(size, 1024.0f)));
}

} // namespace

FontLibrary* FontLibrary::getInstance() {
    static FontLibrary* instance = new FontLibrary();
    return instance;
}

FontLibrary::FontLibrary() {
    // TTF needs no video subsystem; without it every font is the estimate.
    _ttfReady = TTF_WasInit() || TTF_Init() == 0;
    if (!_ttfReady) diagnostic("fonts: cannot start the font renderer: %s", TTF_GetError());
}

Font* FontLibrary::fontFor(const std::string& fontName, float size, const std::string& /*text*/) {
    const int points = toPoints(size);
    if (!fontName.empty()) {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty())
            if (Font* font = open(path, points)) return font;
    }
    if (Font* font = open(_defaultFile, points)) return font;
    return estimate(points);
}

Font* FontLibrary::open(const std::string& path, int points) {
    auto key = std::make_pair(path, points);
    auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second.get();

    std::unique_ptr<Font> font;
    if (_ttfReady) {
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
    purge();
}

void FontLibrary::purge() {
    _fonts.clear();
    _estimates.clear();
}

} // namespace engine
