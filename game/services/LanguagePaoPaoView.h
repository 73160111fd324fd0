// The speech bubble on the home screen that names the current language; tapping it opens the
// language picker above everything on the overlay layer.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class LanguagePaoPaoView : public BaseView {
public:
    static LanguagePaoPaoView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};

} // namespace partysalon
