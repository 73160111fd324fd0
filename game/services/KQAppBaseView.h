// The filling every app grid shares: a container whose children are slots, each with a text
// "name" and a sprite "icon". Slots stay hidden until the catalogue is there, and a slot whose
// icon has not come yet shows a spinner and asks for it again until it arrives. Each grid and
// each slot has one retry of its own, on the node itself, replaced by the next fill and gone
// with the node. A finger opens an app as buttons act: only if it lifts on the slot it pressed.
#pragma once

#include "game/framework/SUIADView.h"

#include <functional>

namespace partysalon {

class KQAppBaseView : public SUIADView {
public:
    static constexpr float RETRY_SECONDS = 1;
    static constexpr float ICON_RETRY_SECONDS = 0.1f;
    static constexpr float ICON_POINTS = 80;
    static constexpr float NAME_FONT_SIZE = 19;
    // A finger that travels further than this either way is a drag, never a tap on an app.
    static constexpr float TAP_SLOP = 20;
    static constexpr const char* SPINNER_NAME = "loader_view";
    static constexpr const char* SPINNER_PICTURE = "kqad/loading.png";
    // The keys of the retries scheduled on a grid and on a slot.
    static constexpr const char* FILL_RETRY = "kqapp_fill_retry";
    static constexpr const char* ICON_RETRY = "kqapp_icon_retry";

    static KQAppBaseView* create();

    // `random` draws the apps when there are more than slots; otherwise they follow the list
    // from `start`.
    void addApp(engine::Node* container, bool random, int start);
    void addAppPng(engine::Node* slot, int id);

    // A cancelled finger opens nothing.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    // Runs `step` after `seconds`, on this view, so that a view that goes takes its retries along.
    void later(float seconds, std::function<void()> step);

    // A finger came down on `slot` (null: on none).
    void pressSlot(engine::Touch* touch, engine::Node* slot);
    // A finger that travels beyond a tap lets go of its slot.
    void followSlotPress(engine::Touch* touch);
    // The app the lifting finger tapped: its slot still under it and still showing that app;
    // 0 otherwise. Ends the press.
    int releaseSlotPress(engine::Touch* touch);
    static bool travelledNoFurtherThanATap(const engine::Touch* touch);

    // The views that cover the screen (the full list, the exit popup) keep the banner hidden
    // while they are there and bring it back as they go, if it was up.
    void hideBannerWhileShown();
    void bringBannerBack();
    // They slide in from the left and out again in `seconds`, busy (opacity 254) while they move
    // and ready (255) once in; out, they leave the scene.
    void slideIn(float seconds);
    void slideOut(float seconds);

private:
    bool _bannerWasShown = false;
    engine::RefPtr<engine::Node> _pressedSlot;
    int _pressedApp = 0;
    int _pressingFinger = -1;
};

} // namespace partysalon
