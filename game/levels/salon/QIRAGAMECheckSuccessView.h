// The popup of a passed outfit check: a pulsing start button that takes the first tap only;
// when the popup has popped out, the check screen is told "check_success". It claims every
// touch so nothing beneath answers while it is open.
#pragma once

#include "game/levels/SaveFaceView.h"

namespace partysalon {

class QIRAGAMECheckSuccessView : public SaveFaceView {
public:
    static constexpr const char* LAYOUT = "w_csb/check_success.csb";
    static constexpr const char* START_BUTTON = "btn_start";
    static constexpr const char* TEXT_ID = "6_2";
    static constexpr const char* SECOND_TEXT_ID = "6_3";
    static constexpr const char* SOUND = "renrenhappy.mp3";

    static QIRAGAMECheckSuccessView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    virtual bool getTouchEnabled() const { return touchEnabled; }

private:
    bool touchEnabled = false;
};

} // namespace partysalon
