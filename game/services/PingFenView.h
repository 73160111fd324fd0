// The rating popup: confirm opens the store's rating page and ends the offers for good; cancel
// and close only take the popup away. Modal while it is open.
#pragma once

#include "game/framework/SUIView.h"

namespace partysalon {

class PingFenView : public SUIView {
public:
    static PingFenView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void leave();
    engine::Node* button(const char* name);
};

} // namespace partysalon
