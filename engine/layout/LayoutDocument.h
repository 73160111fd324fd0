// A parsed layout file: the node tree and the timeline as plain data, checked and complete.
// The loader builds nodes from it and timelines play it; a document is never changed after
// parsing, so one document is shared by every node tree and timeline made from it.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace layout {

enum class Kind { Node, Sprite, Text, LoadingBar, Panel, ScrollView, Particle, Layout };

// How a text meets its size: not at all, wrapped to it, or on one line.
enum class TextFitting { None, Box, Line };

struct TextDesc {
    std::string text;
    std::string font;
    float fontSize = 20;
    Color4 textColor = Color4::WHITE;
    Color4 outlineColor = Color4::BLACK;
    int outlineSize = 0; // 0: no outline
    bool ignoreSize = true;
    bool centred = false;
    TextFitting fit = TextFitting::None; // anything but None needs a size
};

struct LoadingBarDesc {
    float percent = 100;
    bool rightToLeft = false;
};

enum class PanelLayout { Absolute, Horizontal, Vertical };

// Panels and scroll views.
struct PanelDesc {
    PanelLayout layout = PanelLayout::Absolute;
    std::optional<bool> clipping;
    std::optional<Color3> backgroundColor;
    uint8_t backgroundOpacity = 255;
};

enum class ScrollDirection { None, Vertical, Horizontal, Both };

struct ScrollViewDesc {
    std::optional<Size> innerSize;
    ScrollDirection direction = ScrollDirection::Vertical;
};

// Common fields are optional so that a nested layout keeps what its entry does not set.
struct NodeDesc {
    Kind kind = Kind::Node;
    std::optional<std::string> name;
    std::optional<int> tag;
    std::optional<Vec2> position;
    std::optional<Vec2> anchor;
    std::optional<Vec2> scale;
    std::optional<float> rotation;
    std::optional<Vec2> rotationSkew;
    std::optional<bool> visible;
    std::optional<uint8_t> opacity;
    std::optional<Color3> color;
    std::optional<int> zOrder;
    std::optional<Size> size;

    std::string file; // sprite, loading bar and particle picture or file, nested layout name
    TextDesc text;
    LoadingBarDesc bar;
    PanelDesc panel;
    ScrollViewDesc scroll;

    std::vector<NodeDesc> children;
};

enum class Property { Position, Scale, Rotation, Opacity, Visible, Color, Texture };
enum class Ease { Linear, In, Out, InOut };

struct Keyframe {
    int frame = 0;
    float value[3] = {0, 0, 0}; // x y, sx sy, degrees, opacity, 0/1, r g b
    std::string texture;
    Ease ease = Ease::Linear; // shapes the way to the next keyframe
};

// One step of a node path: the first child with this name (and this tag, when given).
struct PathStep {
    std::string name;
    std::optional<int> tag;
};

struct Track {
    std::vector<PathStep> path; // empty: the node the timeline runs on
    Property property = Property::Position;
    std::vector<Keyframe> keyframes; // frames strictly increasing, at least one
};

struct Animation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineData {
    int duration = 0; // the last frame
    std::vector<Animation> animations;
    std::vector<Track> tracks;
};

struct Document {
    NodeDesc root;
    size_t nodeCount = 0; // in this file, nested layouts counted as one node
    std::shared_ptr<const TimelineData> timeline;
};

// Limits that keep hostile or broken files from exhausting the stack or memory.
constexpr int MAX_TREE_DEPTH = 64;
constexpr int MAX_FRAME = 10'000'000;

// nullptr, with a diagnostic naming `source`, when the bytes are not a valid layout.
std::shared_ptr<const Document> parseDocument(const uint8_t* data, size_t size, const std::string& source);

} // namespace layout
} // namespace engine
