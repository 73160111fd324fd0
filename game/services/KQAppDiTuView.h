// The map's more-apps badge: one app at random, a new one every five seconds once the catalogue
// is there, wobbling; a tap opens the app's link.
#pragma once

#include "game/services/KQAppBaseNoSUIView.h"

namespace partysalon {

class KQAppDiTuView : public KQAppBaseNoSUIView {
public:
    static constexpr float REFILL_SECONDS = 5;

    static KQAppDiTuView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Node* grid();
    engine::Node* firstSlot();
};

} // namespace partysalon
