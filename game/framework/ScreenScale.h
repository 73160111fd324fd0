// The fit of the game's design size (680 x 1210, portrait) to the device screen, which every
// layout, picture and effect is scaled by, and a node's scale and visibility as the screen
// shows them. The screen is the engine's window: no design resolution is set.
#pragma once

namespace engine {
class Node;
}

namespace partysalon {

class ScreenScale {
public:
    static constexpr float DESIGN_WIDTH = 680;
    static constexpr float DESIGN_HEIGHT = 1210;

    // Fills the screen with the area, cropping one direction.
    static float bigScale(float w = DESIGN_WIDTH, float h = DESIGN_HEIGHT);
    // Fits the whole area on the screen.
    static float smallScale(float w = DESIGN_WIDTH, float h = DESIGN_HEIGHT);
    static float fullScaleX(float w = DESIGN_WIDTH);
    static float fullScaleY(float h = DESIGN_HEIGHT);

    // Its own scale times all its ancestors'.
    static float nodeScaleX(engine::Node* n);
    static float nodeScaleY(engine::Node* n);
    // True when every ancestor of `n` (not `n` itself) is visible.
    static bool ancestorsVisible(engine::Node* n);
};

} // namespace partysalon
