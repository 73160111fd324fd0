// The home screen's rate-us button, gently pulsing: a tap opens the store's rating page and
// tells the maker's service, every time. It makes no sound and stays.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class RateUsView : public BaseView {
public:
    static constexpr const char* LAYOUT = "rateus/rateus.csb";
    static constexpr const char* BUTTON = "common";
    static constexpr const char* CHINESE_PICTURE = "rateus/pingjia_zhongwen.png";
    static constexpr const char* ENGLISH_PICTURE = "rateus/pingjia_yingwen.png";

    static RateUsView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Node* button();
};

} // namespace partysalon
