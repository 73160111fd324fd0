// The runner's script language: one command a line, "#" starts a comment. A script is read
// whole before it plays, so a line it cannot read stops it before anything has happened.
// docs/runner-scripts.md is the reference.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// A node by name, and by tag when one is given ("NAME:TAG").
struct NodeTarget {
    std::string name;
    std::optional<int> tag;

    std::string text() const;
};

enum class PlatformEvent { BANNER_LOADED, VIDEO_LOADED, VIDEO_COMPLETE, VIDEO_CLOSED };

// How a node stands in the running scene: VISIBLE when it and every ancestor are visible,
// HIDDEN when it is there but it or an ancestor is not, ABSENT when the scene has no such node.
enum class NodePresence { VISIBLE, HIDDEN, ABSENT };

const char* presenceName(NodePresence presence);

struct ScriptCommand {
    enum class Kind {
        WAIT,
        TAP,
        TAP_NODE,
        DRAG,
        DRAG_NODE,
        KEY_BACK,
        PLATFORM,
        SHOT,
        STATE,
        TREE,
        EXPECT,
        EXPECT_NODE,
        FIT
    };

    Kind kind = Kind::WAIT;
    int line = 0;
    // wait: seconds; tap: x, y; drag: x1, y1, x2, y2, seconds; drag-node: seconds.
    std::vector<float> numbers;
    // tap-node, expect-node: one; drag-node: from, to.
    std::vector<NodeTarget> targets;
    PlatformEvent event = PlatformEvent::BANNER_LOADED;
    // expect-node: how the node should stand.
    NodePresence presence = NodePresence::VISIBLE;
    // shot: the picture's name; expect: the state field.
    std::string word;
    // expect: the expected value, as written (valid JSON).
    std::string value;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;
};

ParsedScript parseScript(const std::string& text);

} // namespace desktop
