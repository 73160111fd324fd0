// The layer above the screens and the button bar: the in-game overlay ("ui_node") and the
// popups and full-screen views that must stay above the screen view.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class UiLayer : public BaseView {
public:
    static UiLayer* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    static UiLayer* create();

    // For full-screen views that keep the banner hidden while they are shown.
    void addHideBannerUI(engine::Node* node);
    void removeHideBannerUI(engine::Node* node);

    // The banner comes back as such a view goes. The platform bridge that shows it sits above
    // this layer, so the game hands the call over when it is wired (GameSingletons).
    static void setShowBanner(void (*show)());
};

} // namespace partysalon
