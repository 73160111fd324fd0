// The pointing hands that show a child who cannot read what to do: a hand tapping on the thing
// to press and a hand sliding from a start to a target. One hand at a time, on the effect
// layer, found again by its name.
#pragma once

namespace engine {
class Node;
}

// Where the tapping hand sits on its node; every screen asks for the centre.
enum HEADPOSITION : int {
    HEADPOSITION_CENTER = 8,
};

class HeadManager {
public:
    static constexpr const char* CLICK_HEAD_NAME = "click_head";
    static constexpr const char* MOVE_HEAD_NAME = "move_head";
    // A third kind of hand that this game never shows; new hands still sweep it away.
    static constexpr const char* TISHIQUAN_HEAD_NAME = "tishiquan_head";
    // A screen fades the sliding hand to this opacity to skip one cycle.
    static constexpr int PAUSED_OPACITY = 1;

    static HeadManager* getInstance();

    void addClickHead(engine::Node* node, HEADPOSITION position);
    void removeClickHead();
    void addMoveHead(engine::Node* from, engine::Node* to);
    void removeMoveHead();

private:
    HeadManager() = default;

    void removeAllHeads();
};
