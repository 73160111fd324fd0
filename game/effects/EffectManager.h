// Canned node animations shared by the screens: pop in and out, the press squash, wobble,
// blink, characters sliding in and out, the camera flash, the black fade between the halves of
// a party game and the stepped fill of a progress bar. Fire-and-forget: nothing is kept.
#pragma once

namespace engine {
class LoadingBar;
class Node;
} // namespace engine

namespace partysalon {

// Where a character comes from or goes to; any other value only shows the node.
enum class ENTER_DIRECTOR : int {
    ENTER_LEFT = 0,
    ENTER_RIGHT = 1,
    ENTER_TOP = 2,
    ENTER_BOTTOM = 3,
};

namespace EffectManager {

void playBySmallToBig(engine::Node* node, float sx, float sy);
void playByBigToSmall(engine::Node* node, float sx, float sy);
// Stops the node's actions first, so a repeated press restarts the squash.
void playToFlatToInit(engine::Node* node, float sx, float sy);
void playShake(engine::Node* node);

void addPrintScreen();
// The screen is black from 0.5 s to 1.5 s after the call; returns the black, which a screen
// may keep as its own.
engine::Node* addZhuanChang();
// The pause between blinks is drawn once per call.
void addZhaYan(engine::Node* node);

// The node comes back to where it stands from one screen away.
void EnterRole(engine::Node* node, ENTER_DIRECTOR direction, float duration);
// The node leaves by one screen, then is put back where it stood, hidden.
void OutRole(engine::Node* node, ENTER_DIRECTOR direction, float duration);

// Each child of `balloons` waits a pause drawn from the game's generator (nought to nine
// tenths of a second, child by child), then rises and sinks back, for good.
void bobBalloons(engine::Node* balloons);

// Moves the bar to `target` percent in steps of a tenth of a second.
void percentTo(engine::LoadingBar* bar, float target, float duration);

} // namespace EffectManager

} // namespace partysalon
