// A text widget: a UTF-8 string in a font (a font file or a family name) at a size, with a
// text colour and an optional outline. Its size follows the measured text unless content
// adaptation is switched off; then the size is the one set and the text wraps to its width.
// Given a fit box, it wraps to the box, shrinks when it still does not fit and cuts with an
// ellipsis as a last resort, so a text of any language stays inside the room the art gives it.
// Lines are drawn from the top of the content, aligned to their paragraph's start (the left
// edge, or the right edge for a right-to-left paragraph) or centred; the glyphs are rasterised
// once per change of string, font, size, colour, outline or alignment.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Where a line sits across the box: at its paragraph's start, or in the middle.
enum class TextAlignment { START, CENTER };

// How a text meets the box it is given.
enum class TextFit {
    NONE, // the text is drawn at its size whatever room it takes
    BOX,  // wrapped to the box's width; shrunk, then cut, until its lines fit the box
    LINE, // one line (line breaks read as spaces); shrunk, then cut, until it fits the box
};

class Text : public Node {
public:
    static constexpr float DEFAULT_FONT_SIZE = 20;
    // A fitted text shrinks to no less than this share of its font size: smaller would be
    // unreadable on a phone, so past it the text is cut instead.
    static constexpr float MIN_FIT_SCALE = 0.6f;
    // Ends a fitted text that had to be cut.
    static constexpr const char* ELLIPSIS = "\xE2\x80\xA6";

    static Text* create();
    // An empty font name stands for the default font.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    // The colour of the glyphs; the node's colour and opacity tint it further when drawn.
    void setTextColor(const Color4& color);
    const Color4& getTextColor() const { return _textColor; }

    // An outline `width` points wide around every glyph; it adds 2 × width to the text size.
    void enableOutline(const Color4& color, int width = 1);
    void disableOutline();
    bool isOutlineEnabled() const { return _outlineWidth > 0; }
    const Color4& getOutlineColor() const { return _outlineColor; }
    int getOutlineWidth() const { return _outlineWidth; }

    // True (the default): the content size is the measured text and setContentSize is only
    // remembered. False: the content size is the last one set (the measured one if none was)
    // and lines wrap at its width (or fit it, with a fit box).
    void ignoreContentAdaptWithSize(bool ignore);
    // Centred lines sit in the middle of a fixed box, or of the widest line when the size
    // follows the text.
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return _alignment; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;

    // The content size becomes `box` (later setContentSize calls resize it) and the text is
    // fitted into it: drawn at the largest whole-point size down to MIN_FIT_SCALE of the font
    // size at which its lines fit the box without breaking inside a word, else with words
    // broken, else at the smallest size cut after the last line that fits, at a whole
    // character, with ELLIPSIS at its logical end (the left end of a right-to-left line). At
    // least one line is always drawn. Centred lines also sit in the middle of the box from top
    // to bottom; start-aligned ones begin at its top, so a line typed out grows downward.
    // NONE keeps the box without fitting; ignoreContentAdaptWithSize(true) ends the fit.
    void setFitBox(const Size& box, TextFit fit = TextFit::BOX);
    TextFit getFit() const { return _fit; }
    // The size the lines are drawn at as a share of the font size: 1 unless a fitted text shrank.
    float getFitScale() const { return _fontSize > 0 ? _drawnSize / _fontSize : 1; }
    // Whether a fitted text was cut short; its last line then ends with ELLIPSIS.
    bool isCut() const { return _cut; }

    // The text as laid out: one entry per line, and the extent the lines cover (outline
    // included), which may exceed a fixed content size.
    const std::vector<std::string>& getLines() const { return _lines; }
    // Per line, whether its paragraph reads right to left (and the line sits at the right).
    const std::vector<bool>& getLineDirections() const { return _rightToLeft; }
    const Size& getTextSize() const { return _textSize; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // The glyphs as they are drawn (made on demand; null for an empty text or without a font).
    Texture2D* getRenderedTexture();

private:
    void relayout();
    void fitToBox();

    std::string _text;
    std::string _fontName;
    float _fontSize = DEFAULT_FONT_SIZE;
    Color4 _textColor = Color4::WHITE;
    Color4 _outlineColor = Color4::BLACK;
    int _outlineWidth = 0;
    bool _ignoreSize = true;
    TextAlignment _alignment = TextAlignment::START;
    bool _customSizeSet = false;
    Size _customSize;
    TextFit _fit = TextFit::NONE;
    float _drawnSize = DEFAULT_FONT_SIZE;
    bool _cut = false;
    std::vector<std::string> _lines;
    std::vector<bool> _rightToLeft;
    Size _textSize;
    RefPtr<Texture2D> _rendered;
    bool _renderedValid = false;
    // The files' generation the lines were laid out in (engine/resources/AssetBundles.h).
    unsigned _bundleGeneration = 0;
};

} // namespace engine
