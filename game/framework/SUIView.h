// Base of the ordinary popups: its touch listener has a fixed priority that puts each popup
// ahead of the screen and of every popup opened before it on the same screen.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class SUIView : public BaseView {
public:
    // Priority of the first popup after a screen change; later ones go one step lower.
    static constexpr int FIRST_PRIORITY = -3;

    static SUIView* create();

    void onEnter() override;
    void onExit() override;

protected:
    engine::RefPtr<engine::TouchListener> _fixedListener;
};

} // namespace partysalon
