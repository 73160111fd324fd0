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

namespace engine {
namespace {

// Splits one paragraph into lines no wider than `width`: at the last space that fits, or
// between characters when a word (or a script without spaces) is longer than a line.
void wrap(const Font& font, std::string rest, float width, std::vector<std::string>& lines) {
    while (true) {
        const size_t fits = font.fit(rest, width);
        if (fits >= rest.size()) {
            lines.push_back(rest);
            return;
        }
        size_t cut = fits;
        const size_t space = rest.rfind(' ', fits);
        if (space != std::string::npos && space > 0)
            cut = space;
        else if (cut == 0)
            cut = utf8::characterLength(rest, 0); // a line holds at least one character
        lines.push_back(rest.substr(0, cut));
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return;
        rest.erase(0, next);
    }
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

void Text::relayout() {
    _renderedValid = false;
    _bundleGeneration = AssetBundles::generation();
    const Font& font = *FontLibrary::getInstance()->fontFor(_fontName, _fontSize, _text);
    const float outline = float(2 * _outlineWidth);
    // A box without width does not wrap: it would put every character on a line of its own.
    const bool wraps = !_ignoreSize && _customSize.width > outline;
    const float width = _customSize.width - outline;

    _lines.clear();
    _rightToLeft.clear();
    if (!_text.empty()) {
        size_t start = 0;
        while (true) {
            const size_t end = _text.find('\n', start);
            std::string paragraph = _text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const bool rightToLeft = Font::isRightToLeft(paragraph);
            if (wraps)
                wrap(font, std::move(paragraph), width, _lines);
            else
                _lines.push_back(std::move(paragraph));
            _rightToLeft.resize(_lines.size(), rightToLeft);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }

    float widest = 0;
    for (const std::string& line : _lines) widest = std::max(widest, font.measure(line).width);
    const float height = _lines.empty() ? 0 : font.getLineHeight() + float(_lines.size() - 1) * font.getLineSkip();
    _textSize = _lines.empty() ? Size::ZERO : Size(widest + outline, height + outline);
    Node::setContentSize(_ignoreSize ? _textSize : _customSize);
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
    const Font& font = *FontLibrary::getInstance()->fontFor(_fontName, _fontSize, _text);
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4, 0);
    bool inked = false;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const bool rightToLeft = _rightToLeft[i];
        RefPtr<Image> line(font.render(_lines[i], _textColor, _outlineWidth, _outlineColor, rightToLeft));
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
    const Rect quad(0, getContentSize().height - size.height, size.width, size.height);
    renderer.drawTexture(*texture, Rect(Vec2::ZERO, size), quad, nodeToWorld,
                         Color4(_displayedColor, _displayedOpacity), false, false);
}

} // namespace engine
