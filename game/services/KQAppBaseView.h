// The filling every app grid shares: a container whose children are slots, each with a text
// "name" and a sprite "icon". Slots stay hidden until the catalogue is there, and a slot whose
// icon has not come yet shows a spinner and asks for it again until it arrives.
#pragma once

#include "game/framework/SUIADView.h"

#include <functional>

class KQAppBaseView : public SUIADView {
public:
    static constexpr float RETRY_SECONDS = 1;
    static constexpr float ICON_RETRY_SECONDS = 0.1f;
    static constexpr float ICON_POINTS = 80;
    static constexpr float NAME_FONT_SIZE = 19;
    static constexpr const char* SPINNER_NAME = "loader_view";
    static constexpr const char* SPINNER_PICTURE = "kqad/loading.png";

    static KQAppBaseView* create();

    // `random` draws the apps when there are more than slots; otherwise they follow the list
    // from `start`.
    void addApp(engine::Node* container, bool random, int start);
    void addAppPng(engine::Node* slot, int id);

protected:
    // Runs `step` after `seconds`, on this view, so that a view that goes takes its retries along.
    void later(float seconds, std::function<void()> step);
};
