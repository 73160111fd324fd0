// The star-lock badge on a locked icon or tool item: a star with the price under it.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class GameJieSuoLockView : public BaseView {
public:
    static constexpr const char* NODE_NAME = "game_lock_icon";
    static constexpr const char* PICTURE = "lock_star.png";

    static GameJieSuoLockView* create();

    void addLockPng(int cost);
    // The star's box, centred on the badge's position: what the badge needs on its item.
    engine::Size getBadgeSize() const { return _badgeSize; }

private:
    engine::Size _badgeSize;
};

} // namespace partysalon
