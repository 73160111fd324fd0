// The home screen's privacy-policy button: one per game language, only the current one shown.
// A tap that goes down and comes up on it opens the policy page.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class YinSiZhengCeShuPingView : public BaseView {
public:
    static constexpr const char* LAYOUT = "yinsizhengce/yinsizhengce_shuping.csb";
    static constexpr const char* BUTTONS = "yinsizhengce";

    static YinSiZhengCeShuPingView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Node* buttons();
};

} // namespace partysalon
