// Opens fonts and keeps them per file and size: the one place that decides which typeface
// draws a string. A named font file (resolved through FileUtils) comes first, then the system
// font of each script in the string that needs one (Chinese, Japanese and Korean; Arabic;
// Thai), then the default font: the first that has every glyph of the string wins, else the
// one with the most. When nothing can be opened the estimating font stands in. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Font;

class FontLibrary {
public:
    // The system font used when a name does not lead to a font file.
    static constexpr const char* DEFAULT_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Scripts the default font lacks or draws poorly.
    static constexpr const char* CJK_FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr const char* ARABIC_FONT_FILE = "/usr/share/fonts/truetype/kacst-one/KacstOne.ttf";
    static constexpr const char* THAI_FONT_FILE = "/usr/share/fonts/truetype/tlwg/Loma.ttf";

    static FontLibrary* getInstance();

    // The font for `text` in the face `fontName` (a font file, or a family name that falls
    // back to the default) at `size` points. Never null; the library owns the result.
    Font* fontFor(const std::string& fontName, float size, const std::string& text);

    // Where the default font is looked for; tests point it at a missing file to see the
    // estimate. Forgets the fonts already opened.
    void setDefaultFontFile(const std::string& path);
    const std::string& getDefaultFontFile() const { return _defaultFile; }

    // Closes every font; the next request opens them again.
    void purge();

private:
    FontLibrary();
    // The open font of `path` at `points`, or null when the file is no font.
    Font* open(const std::string& path, int points);
    Font* estimate(int points);

    bool _ttfReady = false;
    // The fonts open were read before this generation of fuller files.
    unsigned _bundleGeneration = 0;
    std::string _defaultFile = DEFAULT_FONT_FILE;
    // Null entries remember files that failed to open, so they are not retried every layout.
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> _fonts;
    std::map<int, std::unique_ptr<Font>> _estimates;
};

} // namespace engine
