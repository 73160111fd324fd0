// The video-lock badge on a locked icon or tool item, in the current language's lettering.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class RewardVideoLockView : public BaseView {
public:
    static constexpr const char* NODE_NAME = "lock_rewardvideo";
    static constexpr const char* PICTURE = "lock_ad.png";
    static constexpr const char* CHINESE_PICTURE = "lock_adZ.png";

    static RewardVideoLockView* create();

    void addLockPng();
};

} // namespace partysalon
