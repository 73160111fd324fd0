// The home screen's more-apps corner: a grid of apps drawn at random that unfolds shortly after
// the screen opens, one app at a time giving a wiggle, and a button ringed by chasing lights that
// opens the full list. A tap on an app opens its link; a swipe across the corner opens nothing.
#pragma once

#include "game/services/KQAppBaseNoSUIView.h"

namespace partysalon {

class KQAppHomeView : public KQAppBaseNoSUIView {
public:
    static constexpr float UNFOLD_DELAY = 1.5f;
    static constexpr float UNFOLD_SECONDS = 0.3f;
    static constexpr float WIGGLE_REST_SECONDS = 1;
    static constexpr float LIGHTS_STEP_SECONDS = 0.5f;
    static constexpr const char* BUTTON = "app_btn";
    static constexpr const char* LIGHTS = "gundong";
    static constexpr const char* CHINESE_BUTTON = "kqad/kqad_shuping/app_home1_z.png";
    static constexpr const char* BUTTON_PICTURE = "kqad/kqad_shuping/app_home1.png";

    static KQAppHomeView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    engine::Node* part(const char* name) const;
    // One of the first four lights at a time, the next every half second.
    void runLights();
    engine::Node* buttonAt(const engine::Vec2& p) const;

private:
    void unfoldGrid();
    void wiggleOneSlot();
    engine::Node* slotAt(const engine::Vec2& p) const;

    int _lit = 0;
};

} // namespace partysalon
