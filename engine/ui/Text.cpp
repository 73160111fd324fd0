#include "engine/ui/Text.h"

#include "engine/graphics/Renderer.h"
#include "engine/resources/AssetBundles.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {
namespace {

// Every line of a paragraph reads the paragraph's way, whatever letter it starts with.
ParagraphDirection directionOf(bool rightToLeftParagraph) {
    return rightToLeftParagraph ? ParagraphDirection::RIGHT_TO_LEFT : ParagraphDirection::LEFT_TO_RIGHT;
}

// Marks drawn on the letter before them (accents, Arabic vowel signs, Thai vowels and tone
// marks above and below, variation selectors, skin tones), and the Thai vowels written after
// their consonant, which never begin a syllable.
bool joinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05C7) ||
        (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
        (c >= 0x06D6 && c <= 0x06ED && c != 0x06DD && c != 0x06DE && c != 0x06E5 && c != 0x06E6 && c != 0x06E9) ||
        c == 0x0E30 || (c >= 0x0E31 && c <= 0x0E3A) || c == 0x0E45 || (c >= 0x0E47 && c <= 0x0E4E) ||
        (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) ||
        (c >= 0x3099 && c <= 0x309A) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Characters that belong with the one after them: a joiner, and the Thai vowels written
// before the consonant they follow in speech.
bool holdsNext(char32_t c) { return c == 0x200D || (c >= 0x0E40 && c <= 0x0E44); }

// Chinese and Japanese closing punctuation, the long-vowel mark and the small kana, which a
// line of those scripts never starts with.
bool neverBeginsLine(char32_t c) {
    static const std::u32string closers = U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\u300D\u300F"
                                          U"\u3011\u3009\u300B\u3015\u30FC\u3041\u3043\u3045\u3047\u3049"
                                          U"\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9"
                                          U"\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
    return closers.find(c) != std::u32string::npos;
}

// Scripts written without spaces between words, which may break between any two letters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
        (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x0E00 && c <= 0x0E7F);
}

// The characters of a string with the byte offset each starts at.
struct Characters {
    explicit Characters(const std::string& text) : points(utf8::codePoints(text)) {
        for (size_t i = 0; i < text.size(); i += utf8::characterLength(text, i)) starts.push_back(i);
    }
    // The index of the last character starting at or before `offset`.
    size_t indexAt(size_t offset) const {
        return size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }
    // Whether the text may be cut before character `i` (0 … count): every letter keeps its
    // marks, and a line that would begin there begins as its script allows.
    bool canCut(size_t i, bool lineBreak) const {
        if (i == 0 || i >= points.size()) return true;
        return !joinsPrevious(points[i]) && !holdsNext(points[i - 1]) && !(lineBreak && neverBeginsLine(points[i]));
    }
    std::u32string points;
    std::vector<size_t> starts;
};

// The last place at or before `offset` where `text` may be cut (to end with an ellipsis, or to
// break a line); 0 when there is none.
size_t cutAtOrBefore(const std::string& text, size_t offset, bool lineBreak = false) {
    if (offset >= text.size()) return text.size();
    const Characters characters(text);
    size_t i = characters.indexAt(offset);
    while (!characters.canCut(i, lineBreak)) --i;
    return characters.starts[i];
}

// The first place after the start where a line of `text` may break: the least a line holds.
size_t firstLineBreak(const std::string& text) {
    const Characters characters(text);
    size_t i = 1;
    while (i < characters.points.size() && !characters.canCut(i, true)) ++i;
    return i < characters.starts.size() ? characters.starts[i] : text.size();
}

// Splits one paragraph into lines no wider than `width`: at the last space that fits, or
// between letters when a word (or a script without spaces) is longer than a line. Returns
// whether a word of a script that spaces its words had to be broken.
bool wrap(const Font& font, std::string rest, float width, ParagraphDirection direction,
          std::vector<std::string>& lines) {
    bool brokeWord = false;
    while (true) {
        const size_t fits = font.fit(rest, width, direction);
        if (fits >= rest.size()) {
            lines.push_back(rest);
            return brokeWord;
        }
        size_t cut = fits;
        const size_t space = rest.rfind(' ', fits);
        if (space != std::string::npos && space > 0) {
            cut = space;
        } else {
            cut = cutAtOrBefore(rest, fits, true);
            if (cut == 0) cut = firstLineBreak(rest);
            if (cut < rest.size()) {
                const Characters characters(rest);
                const size_t after = characters.indexAt(cut);
                brokeWord |= !breaksAnywhere(characters.points[after - 1]) && !breaksAnywhere(characters.points[after]);
            }
        }
        lines.push_back(rest.substr(0, cut));
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return brokeWord;
        rest.erase(0, next);
    }
}

// `line` shortened by whole letters until it and an ellipsis fit `width`; the ellipsis takes
// the place of any spaces it would follow.
std::string withEllipsis(const Font& font, const std::string& line, float width, ParagraphDirection direction) {
    const float room = std::max(0.0f, width - font.measure(Text::ELLIPSIS, direction).width);
    std::string kept = line.substr(0, cutAtOrBefore(line, font.fit(line, room, direction)));
    while (true) {
        kept.erase(kept.find_last_not_of(' ') + 1);
        std::string cut = kept + Text::ELLIPSIS;
        if (kept.empty() || font.measure(cut, direction).width <= width) return cut;
        kept.erase(cutAtOrBefore(kept, kept.size() - 1));
    }
}

struct Layout {
    std::vector<std::string> lines;
    std::vector<bool> rightToLeft;
    std::vector<size_t> paragraph; // per line, the paragraph it was wrapped from
    Size extent;                   // outline included
    bool brokeWord = false;
};

Size extentOf(const Font& font, const Layout& layout, float outline) {
    if (layout.lines.empty()) return Size::ZERO;
    float widest = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        widest = std::max(widest, font.measure(layout.lines[i], directionOf(layout.rightToLeft[i])).width);
    const float height = font.getLineHeight() + float(layout.lines.size() - 1) * font.getLineSkip();
    return Size(widest + outline, height + outline);
}

// The text's paragraphs as lines, wrapped to `width` when it is positive.
Layout layOut(const Font& font, const std::string& text, float width, float outline) {
    Layout layout;
    if (!text.empty()) {
        size_t start = 0, paragraphs = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const bool rightToLeft = Font::isRightToLeft(paragraph);
            if (width > 0)
                layout.brokeWord |= wrap(font, std::move(paragraph), width, directionOf(rightToLeft), layout.lines);
            else
                layout.lines.push_back(std::move(paragraph));
            layout.rightToLeft.resize(layout.lines.size(), rightToLeft);
            layout.paragraph.resize(layout.lines.size(), paragraphs++);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    layout.extent = extentOf(font, layout, outline);
    return layout;
}

// Keeps the lines that fit `box` and shortens the last of them to end with an ellipsis, when
// the lines at `font` do not fit; true if it cut.
bool cutToBox(const Font& font, TextFit fit, const Size& box, float outline, Layout& layout) {
    const float below = box.height - outline - font.getLineHeight();
    const size_t shown = below < 0 ? 1 : 1 + size_t(std::floor(below / font.getLineSkip()));
    const bool tooWide = fit == TextFit::LINE && layout.extent.width > box.width;
    if (layout.lines.size() <= shown && !tooWide) return false;
    const size_t kept = std::min(shown, layout.lines.size());
    // The last line shown is filled with as much of the rest of its paragraph as fits.
    std::string last = layout.lines[kept - 1];
    for (size_t i = kept; i < layout.lines.size() && layout.paragraph[i] == layout.paragraph[kept - 1]; ++i)
        last += " " + layout.lines[i];
    layout.lines.resize(kept);
    layout.rightToLeft.resize(kept);
    layout.paragraph.resize(kept);
    layout.lines.back() = withEllipsis(font, last, box.width - outline, directionOf(layout.rightToLeft.back()));
    layout.extent = extentOf(font, layout, outline);
    return true;
}

} // namespace

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>(text, fontName, fontSize);
}

Text::~Text() = default;

bool Text::init() { return init("", "", DEFAULT_FONT_SIZE); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    relayout();
    return true;
}

void Text::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Text::setFontName(const std::string& fontName) {
    _fontName = fontName;
    relayout();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    relayout();
}

void Text::setTextColor(const Color4& color) {
    if (color == _textColor) return;
    _textColor = color;
    _renderedValid = false;
}

void Text::enableOutline(const Color4& color, int width) {
    _outlineColor = color;
    _outlineWidth = std::max(0, width);
    relayout();
}

void Text::disableOutline() {
    _outlineWidth = 0;
    relayout();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (!ignore && !_customSizeSet) {
        _customSize = getContentSize();
        _customSizeSet = true;
    }
    _ignoreSize = ignore;
    if (ignore) _fit = TextFit::NONE;
    relayout();
}

void Text::setAlignment(TextAlignment alignment) {
    if (_alignment == alignment) return;
    _alignment = alignment;
    _renderedValid = false;
}

void Text::setContentSize(const Size& size) {
    _customSize = size;
    _customSizeSet = true;
    if (!_ignoreSize) relayout();
}

void Text::setFitBox(const Size& box, TextFit fit) {
    _fit = fit;
    _ignoreSize = false;
    _customSize = box;
    _customSizeSet = true;
    relayout();
}

void Text::relayout() {
    _renderedValid = false;
    _bundleGeneration = AssetBundles::generation();
    _drawnSize = _fontSize;
    _cut = false;
    if (_fit != TextFit::NONE) {
        fitToBox();
    } else {
        const Font& font = *FontLibrary::getInstance()->fontFor(_fontName, _fontSize, _text);
        const float outline = float(2 * _outlineWidth);
        // A box without width does not wrap: it would put every character on a line of its own.
        const bool wraps = !_ignoreSize && _customSize.width > outline;
        Layout layout = layOut(font, _text, wraps ? _customSize.width - outline : 0, outline);
        _lines = std::move(layout.lines);
        _rightToLeft = std::move(layout.rightToLeft);
        _textSize = layout.extent;
    }
    Node::setContentSize(_ignoreSize ? _textSize : _customSize);
}

void Text::fitToBox() {
    const float outline = float(2 * _outlineWidth);
    const Size room(_customSize.width - outline, _customSize.height - outline);
    std::string text = _text;
    if (_fit == TextFit::LINE) std::replace(text.begin(), text.end(), '\n', ' ');
    // A narrower box than the outline still lays the letters out, one to a line.
    const float wrapWidth = _fit == TextFit::BOX ? std::max(room.width, 0.01f) : 0;
    FontLibrary* fonts = FontLibrary::getInstance();
    const auto fits = [&](const Layout& layout, bool wholeWords) {
        return layout.extent.width <= _customSize.width && layout.extent.height <= _customSize.height &&
            !(wholeWords && layout.brokeWord);
    };

    // The font size, then every whole point below it down to the smallest allowed.
    std::vector<float> sizes{_fontSize};
    const float smallest = std::max(1.0f, std::ceil(MIN_FIT_SCALE * _fontSize - 1e-3f));
    // Past the largest size a font is opened at, every size draws alike.
    for (float points = std::min(std::ceil(_fontSize) - 1, 1024.0f); points >= smallest; --points)
        sizes.push_back(points);
    std::vector<std::optional<Layout>> layouts(sizes.size());
    const auto layoutOf = [&](size_t i) -> const Layout& {
        if (!layouts[i]) layouts[i] = layOut(*fonts->fontFor(_fontName, sizes[i], _text), text, wrapWidth, outline);
        return *layouts[i];
    };
    // Most texts fit at their size. Below it, a smaller face never needs more room, so the
    // sizes that fit are the smallest ones.
    const auto largestFitting = [&](bool wholeWords) -> std::optional<size_t> {
        if (fits(layoutOf(0), wholeWords)) return 0;
        size_t lo = 1, hi = sizes.size(); // sizes[hi …] fit; sizes[… lo) do not
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (fits(layoutOf(mid), wholeWords))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (hi == sizes.size()) return std::nullopt;
        return hi;
    };

    std::optional<size_t> chosen = largestFitting(true);
    if (!chosen) chosen = largestFitting(false);
    _drawnSize = sizes[chosen.value_or(sizes.size() - 1)];
    Layout layout = layoutOf(chosen.value_or(sizes.size() - 1));
    if (!chosen) _cut = cutToBox(*fonts->fontFor(_fontName, _drawnSize, _text), _fit, _customSize, outline, layout);
    _lines = std::move(layout.lines);
    _rightToLeft = std::move(layout.rightToLeft);
    _textSize = layout.extent;
}

Texture2D* Text::getRenderedTexture() {
    // A fuller font has come since: the text is laid out and drawn again in it.
    if (_bundleGeneration != AssetBundles::generation()) relayout();
    if (_renderedValid) return _rendered.get();
    _renderedValid = true;
    _rendered = nullptr;
    // In a fixed box, right-to-left and centred lines are placed against the box, not the text.
    const bool centred = _alignment == TextAlignment::CENTER;
    const bool anyRightToLeft = std::find(_rightToLeft.begin(), _rightToLeft.end(), true) != _rightToLeft.end();
    const float blockWidth = (anyRightToLeft || centred) && !_ignoreSize
        ? std::max(_textSize.width, getContentSize().width)
        : _textSize.width;
    const int width = int(std::ceil(blockWidth)), height = int(std::ceil(_textSize.height));
    if (_lines.empty() || width <= 0 || height <= 0 || width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION)
        return nullptr;
    const Font& font = *FontLibrary::getInstance()->fontFor(_fontName, _drawnSize, _text);
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4, 0);
    bool inked = false;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const bool rightToLeft = _rightToLeft[i];
        RefPtr<Image> line(font.render(_lines[i], _textColor, _outlineWidth, _outlineColor, directionOf(rightToLeft)));
        if (!line) continue;
        const int top = int(std::lround(float(i) * font.getLineSkip()));
        const int rows = std::min(line->getHeight(), height - top);
        const int columns = std::min(line->getWidth(), width);
        const int left = centred ? (width - columns) / 2 : rightToLeft ? width - columns : 0;
        // Lines only touch where an outline reaches into the next one; the later line wins.
        for (int y = 0; y < rows; ++y) {
            const uint8_t* from = line->getData() + size_t(y) * size_t(line->getWidth()) * 4;
            uint8_t* to = block.data() + (size_t(top + y) * size_t(width) + size_t(left)) * 4;
            for (size_t x = 0; x < size_t(columns); ++x)
                if (from[x * 4 + 3] >= to[x * 4 + 3]) std::memcpy(to + x * 4, from + x * 4, 4);
        }
        inked = true;
    }
    if (!inked) return nullptr;
    Image* image = Image::create();
    image->initWithRawData(block.data(), width, height);
    _rendered = Texture2D::createWithImage(image);
    return _rendered.get();
}

void Text::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_displayedOpacity == 0) return;
    Texture2D* texture = getRenderedTexture();
    if (!texture) return;
    const Size size = texture->getContentSize();
    const float below = getContentSize().height - size.height;
    const bool middle = _fit != TextFit::NONE && _alignment == TextAlignment::CENTER;
    const Rect quad(0, middle ? below / 2 : below, size.width, size.height);
    renderer.drawTexture(*texture, Rect(Vec2::ZERO, size), quad, nodeToWorld,
                         Color4(_displayedColor, _displayedOpacity), false, false);
}

} // namespace engine
