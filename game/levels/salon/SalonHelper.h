// What the two salon levels share: the hint of the party this visit dresses for, placed under
// the overlay's progress bar and opening the dress-code popup, and the confirm button's reveal
// once every category has been used.
#pragma once

#include "engine/math/Vec2.h"

class BaseView;

namespace engine {
class Node;
}

class SalonHelper {
public:
    static constexpr const char* HINT_NAME = "zhuti_tishi";
    static constexpr const char* CONFIRM_NAME = "btn_ok";

    // Hidden unless a party is chosen; then its picture and badge, under the progress bar
    // 0.2 s later, with the pointing hand the very first time.
    static void showThemeHint(BaseView* level);
    // A touch on the shown hint opens the dress-code popup over the level.
    static bool openThemeHintIfHit(BaseView* level, const engine::Vec2& point);
    // The list's confirm button pops up with a sparkle and pulses from 0.5 s on.
    static void revealConfirm(engine::Node* button);
};
