// The pointing hands that show a child who cannot read what to do: a hand tapping on the thing
// to press and a hand sliding from a start to a target. One hand at a time, on the effect
// layer, found again by its name.
#pragma once

namespace engine {
class Node;
}

namespace partysalon {

// Where the tapping hand sits on its node; every screen asks for the centre.
enum class HEADPOSITION : int {
    HEADPOSITION_CENTER = 8,
};

namespace HeadManager {

constexpr const char* CLICK_HEAD_NAME = "click_head";
constexpr const char* MOVE_HEAD_NAME = "move_head";
// A third kind of hand that this game never shows; new hands still sweep it away.
constexpr const char* TISHIQUAN_HEAD_NAME = "tishiquan_head";
// A screen fades the sliding hand to this opacity to skip one cycle.
constexpr int PAUSED_OPACITY = 1;

void addClickHead(engine::Node* node, HEADPOSITION position);
void removeClickHead();
void addMoveHead(engine::Node* from, engine::Node* to);
void removeMoveHead();

void removeAllHeads();
} // namespace HeadManager

} // namespace partysalon
