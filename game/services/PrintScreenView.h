// The screenshot's preview: the camera flash, then the capture in a frame with three buttons:
// into the gallery, by e-mail, and close, which sends the preview off the screen. It takes every
// touch while it is shown.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class PrintScreenView : public BaseView {
public:
    static constexpr const char* LAYOUT = "printscreen/printscreen.csb";
    static constexpr const char* BACKDROP_PICTURE = "printscreen/printscreen_alpha_bg.png";
    static constexpr const char* BACKDROP = "__bg";
    static constexpr const char* PICTURE_SLOT = "png";
    static constexpr const char* PICTURE_AREA = "core";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* EMAIL = "email";
    static constexpr const char* GALLERY = "photo";
    static constexpr const char* CLOSED_MESSAGE = "game_system_jietu";
    static constexpr int TOUCH_PRIORITY = -1001;
    static constexpr float HIDE_EFFECTS_AFTER = 0.2f;
    static constexpr float DESIGN_HEIGHT = 1024;

    static PrintScreenView* create();
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void close();
    void closed();

    bool leaving = false;
};

} // namespace partysalon
