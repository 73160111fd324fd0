// One typeface at one size, as the text widgets measure and draw with it. Made only by
// FontLibrary, which keeps every font it opens. A font that could not be opened still
// measures, by an estimate from the size, so text lays out the same way whether or not a font
// file exists; it draws nothing. Lines with Arabic or Thai letters are shaped for their script
// (right to left for Arabic), in measuring and drawing alike.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;

// The way the paragraph a line belongs to reads. Every line of a wrapped paragraph takes the
// paragraph's; AUTO makes the line a paragraph of its own, read the way its first letter with
// a direction reads.
enum class ParagraphDirection { AUTO, LEFT_TO_RIGHT, RIGHT_TO_LEFT };

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The file the glyphs come from; "" for the estimate.
    const std::string& getPath() const { return _path; }
    float getSize() const { return _size; }
    bool isEstimate() const { return !_handle; }

    // The extent of one line (no line breaks inside); an empty line is 0 wide.
    Size measure(const std::string& line, ParagraphDirection direction = ParagraphDirection::AUTO) const;
    // Height of one line of glyphs, and the distance from one baseline to the next.
    float getLineHeight() const { return _lineHeight; }
    float getLineSkip() const { return _lineSkip; }
    // Bytes of the longest prefix of `line`, in whole characters, no wider than `width`.
    size_t fit(const std::string& line, float width, ParagraphDirection direction = ParagraphDirection::AUTO) const;

    // The glyphs of one line in `color`, ringed by an outline `outlineWidth` pixels wide in
    // `outlineColor` (0: none): a straight-alpha picture about measure(line) plus twice the
    // outline in size, autoreleased. Null for an empty line or the estimate.
    Image* render(const std::string& line, const Color4& color, int outlineWidth, const Color4& outlineColor,
                  ParagraphDirection direction = ParagraphDirection::AUTO) const;

    // A stretch of a line that runs one way.
    struct Run {
        std::string text;
        bool rightToLeft;
    };
    // The runs of a line from left to right as they are seen, each holding its characters in
    // reading order.
    static std::vector<Run> visualRuns(const std::string& line,
                                       ParagraphDirection direction = ParagraphDirection::AUTO);
    // Whether a paragraph reads right to left: its first letter with a direction is Arabic (or
    // of another right-to-left script).
    static bool isRightToLeft(const std::string& paragraph);

private:
    friend class FontLibrary;
    struct Handle;

    // How many of `characters` the face has glyphs for.
    size_t countProvided(const std::u32string& characters) const;
    // Points the shaper at the script of `run` and its direction.
    void shapeFor(const std::string& run, bool rightToLeft) const;

    // Null when the file is no font the renderer can read.
    static std::unique_ptr<Font> open(const std::string& path, int points);
    static std::unique_ptr<Font> estimate(int points);
    Font(std::string path, float size, std::unique_ptr<Handle> handle);

    std::string _path;
    float _size;
    std::unique_ptr<Handle> _handle;
    float _lineHeight;
    float _lineSkip;
};

} // namespace engine
