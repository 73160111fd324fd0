// The speech bubbles of a layout's "dhk_root", shared by the outfit check and the party games:
// opening a line (its text looked up, popped in and typed) and the tap that closes it, after
// which the caller's line-closed step follows once.
#pragma once

#include "engine/math/Vec2.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace partysalon {

class DuiHuaBubbles {
public:
    static constexpr const char* ROOT_NAME = "dhk_root";
    static constexpr const char* TEXT_NAME = "text";
    static constexpr const char* OPEN_SOUND = "dhk_kai.mp3";
    static constexpr const char* CLOSE_SOUND = "dhk_guan.mp3";
    // From the closing tap to the caller's step: the bubble's pop-out.
    static constexpr float LINE_CLOSED_DELAY = 0.5f;
    static constexpr float SKIP_SHRINK_SECONDS = 0.25f;

    // The text id of a line from its bubble's tag and its own.
    using TextId = std::function<std::string(int bubbleTag, int lineTag)>;
    using LineClosed = std::function<void(engine::Node* textNode)>;

    // "bubble_line", the party games' ids.
    static std::string gameTextId(int bubbleTag, int lineTag);

    // Opens every text tagged `line` in the bubbles under `uiNode`'s dialogue root and hides
    // the bubbles' other texts.
    static void showDialog(engine::Node* uiNode, int line, const TextId& textId);

    // The first rule of every touch-down on a screen with bubbles: closes each open bubble that
    // the tap may close (any tap once typed, a tap on the skip button while typing). True when
    // one closed: the touch is then the bubbles'. `closed` runs on `timer` after the pop-out.
    static bool closeOnTouch(engine::Node* uiNode, const engine::Vec2& touch, engine::Node* timer,
                             const LineClosed& closed);
};

} // namespace partysalon
