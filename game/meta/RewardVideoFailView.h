// The popup that says no video is ready yet: a grey backdrop and a card with an OK button. It
// claims every touch; a tap that began on the button closes it.
#pragma once

#include "game/framework/SUIView.h"

namespace partysalon {

class RewardVideoFailView : public SUIView {
public:
    static constexpr const char* LAYOUT = "rewardvideo/videofail.csb";
    static constexpr const char* NODE_NAME = "video_fail";

    static RewardVideoFailView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    bool _closing = false;
};

} // namespace partysalon
