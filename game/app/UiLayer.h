// The layer above the screens and the button bar: the in-game overlay ("ui_node") and the
// popups and full-screen views that must stay above the screen view.
#pragma once

#include "game/framework/BaseView.h"

class UiLayer : public BaseView {
public:
    static UiLayer* getInstance();
    static UiLayer* create();

    // For full-screen views that keep the banner hidden while they are shown.
    void addHideBannerUI(engine::Node* node);
    void removeHideBannerUI(engine::Node* node);
};
