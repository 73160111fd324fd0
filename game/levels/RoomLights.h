// The two strings of lights a party room may hang in its "guang_root": "guang1" and "guang2"
// take turns, one fading out while the other fades in, for as long as the room is shown.
#pragma once

namespace engine {
class Node;
}

namespace partysalon {

class RoomLights {
public:
    static constexpr float FADE_SECONDS = 2;

    // Nothing happens for a room without lights.
    static void takeTurns(engine::Node* background);
};

} // namespace partysalon
