// The friend picker of the photo stage: a strip of friend icons that call friends into the
// picture and send them away, and the drags that place the friends and the girl about the
// scene, a tap on one turning her to face the other way.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEToolView : public BaseView {
public:
    static constexpr const char* LAYOUT = "w_csb/zhaoxiang_ui.csb";
    static constexpr const char* ICONS = "root";
    static constexpr float ICON_START_X = -80;
    static constexpr float ICON_SLIDE = 160;
    static constexpr float ICON_SLIDE_SECONDS = 0.1f;
    static constexpr float ICON_STAGGER = 0.1f;
    static constexpr float ENABLE_AFTER = 0.5f;
    static constexpr float ICON_REST_SECONDS = 0.5f;
    // An icon resting after a tap is marked by this opacity.
    static constexpr int RESTING_OPACITY = 254;
    // A touch that ends closer than this to where it began is a tap, not a drag.
    static constexpr int TAP_DISTANCE = 11;

    static QIRAGAMEToolView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getTouchEnabled() const { return touchEnabled; }

private:
    void tapIcons(const engine::Vec2& touch);
    engine::Node* friendAt(const engine::Vec2& touch);
    static engine::Node* movedBy(engine::Node* clicked);

    engine::Vec2 touchStart;
    engine::Vec2 touchLast;
    bool touchEnabled = false;
};

} // namespace partysalon
