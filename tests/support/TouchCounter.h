// A view that claims every finger that reaches it and counts them: it stands for the screen
// beneath whatever a game test checks takes or lets through touches.
#pragma once

#include "game/framework/BaseView.h"

namespace testsupport {

class TouchCounter : public partysalon::BaseView {
public:
    static TouchCounter* create() { return engine::createAutoreleased<TouchCounter>(); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

} // namespace testsupport
