// The level map every visit starts from: five rooms (the salon and four parties), their
// signposts, drifting clouds and small looping decorations. The salon is free; a party costs
// ten stars each time. Choosing a room zooms the map onto it before the screen changes.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class MapView : public BaseView {
public:
    static MapView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // Drifts the clouds one unit a frame and wraps them round.
    void update(float dt) override;

    // Zooms onto the chosen room, celebrates, then changes to the round's first level.
    void onSeleteScene(engine::Node* room);

private:
    void localiseSignposts();
    void startDecorations();
    engine::Node* pickSignpost(const engine::Vec2& p);
    engine::Node* pickRoom(const engine::Vec2& p);
    void zoomOnto(engine::Node* layout, const engine::Vec2& roomWorld, const engine::Vec2& roomInLayout);

    bool _touchEnabled = true;
    bool _paying = false;
};

} // namespace partysalon
