// Base of the maker-service popups (the more-apps list, the exit popup): like SUIView, but at
// priorities ahead of everything, the effect layer's drag filter included.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class SUIADView : public BaseView {
public:
    static constexpr int FIRST_PRIORITY = -1002;

    static SUIADView* create();

    void onEnter() override;
    void onExit() override;

protected:
    engine::RefPtr<engine::TouchListener> _fixedListener;
};

} // namespace partysalon
