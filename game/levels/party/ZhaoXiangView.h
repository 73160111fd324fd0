// The photo view over the party scene: a viewfinder frame, the shutter that saves a
// screenshot of the scene, a focus slider that zooms the scene behind it, and the close button
// that gives the scene back at its own size.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class ZhaoXiangView : public BaseView {
public:
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/zhaoxiang_bj.csb";
    static constexpr const char* LAYOUT = "w_csb/zhaoxiang.csb";
    static constexpr const char* FRAME = "kuang";
    static constexpr const char* SHUTTER = "zhaoxiang";
    static constexpr const char* SLIDER = "image";
    static constexpr const char* CLOSE = "cancel";
    static constexpr const char* SLIDER_PANEL = "panel";
    static constexpr const char* KNOB = "jiaoju";
    static constexpr const char* SAVE_START_MESSAGE = "game_onSave_start";
    static constexpr const char* SAVE_END_MESSAGE = "game_onSave_end";
    static constexpr const char* CLOSED_MESSAGE = "game_zhaoxiang";
    static constexpr float KNOB_LOWEST = -110;
    static constexpr float ZOOM_PER_KNOB = 0.5f / -100.0f;
    // The zoomed scene sinks by this share of the window height per unit of zoom.
    static constexpr float ZOOM_SINK = 0.35f;
    static constexpr float RESET_AFTER = 0.1f;
    // homePos's x until the scene's place has been taken.
    static constexpr float NOT_TAKEN = 666;

    static ZhaoXiangView* create();
    void onRun() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The zoom for a knob height: 0 at the top, 0.55 at the bottom.
    static float zoomFor(float knobY);
    // The zoom the knob stands at.
    float getZoom();

private:
    void zoomScene(float zoom);
    void resetZoom();

    engine::Vec2 lastTouch;
    engine::Vec2 homePos{NOT_TAKEN, NOT_TAKEN};
    // The scales the scene and its background had when homePos was taken: a background
    // fitted to one side of the window is not at the big scale, and must come back as it was.
    engine::Vec2 homeSceneScale;
    engine::Vec2 homeBackgroundScale;
};

} // namespace partysalon
