// What the two salon levels share: the hint of the party this visit dresses for, placed under
// the overlay's progress bar and opening the dress-code popup, and the confirm button's reveal
// once every category has been used.
#pragma once

#include "game/framework/Placement.h"

#include "engine/math/Vec2.h"

#include <vector>

namespace engine {
class Node;
}

namespace partysalon {

class AutoMoveListView;
class BaseView;

class SalonHelper {
public:
    static constexpr const char* HINT_NAME = "zhuti_tishi";
    static constexpr const char* CONFIRM_NAME = "btn_ok";

    // The salon room behind, at `backgroundZ`, and the level's layout in front, the girl
    // blinking.
    static void loadScreen(BaseView* level, const char* layout, ALIGNTYPE backgroundAlign, int backgroundZ);
    // Hidden unless a party is chosen; then its picture and badge, under the progress bar
    // 0.2 s later, with the pointing hand the very first time.
    static void showThemeHint(BaseView* level);
    // A touch on the shown hint opens the dress-code popup over the level.
    static bool openThemeHintIfHit(BaseView* level, const engine::Vec2& point);
    // Once every step is done, the list's confirm button pops up with a sparkle and pulses
    // from 0.5 s on; only the first time.
    static void revealWhenAllDone(const std::vector<bool>& steps, bool& revealShown, AutoMoveListView* list);
};

} // namespace partysalon
