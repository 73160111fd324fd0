// The popup shown while a rewarded video is on its way: a grey backdrop and a spinner. It
// claims every touch, so nothing beneath reacts until the video has closed.
#pragma once

#include "game/framework/SUIView.h"

namespace partysalon {

class RewardVideoLoadingView : public SUIView {
public:
    static constexpr const char* SPINNER = "rewardvideo/video_loading.png";
    static constexpr const char* SPINNER_NAME = "video_loading_spinner";

    static RewardVideoLoadingView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};

} // namespace partysalon
