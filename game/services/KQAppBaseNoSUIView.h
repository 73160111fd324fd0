// The app grids that sit on a screen rather than over it (the home widget, the map badge): they
// take touches in scene order like any base view, not ahead of everything as the popups do.
#pragma once

#include "game/services/KQAppBaseView.h"

namespace partysalon {

class KQAppBaseNoSUIView : public KQAppBaseView {
public:
    void onEnter() override;
    void onExit() override;
};

} // namespace partysalon
