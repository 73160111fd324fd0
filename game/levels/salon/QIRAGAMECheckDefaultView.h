// The popup of a failed outfit check: start the look again in the makeup level, or go back to
// the map. Its buttons pop in one after the other and take the first tap only; it claims every
// touch so nothing beneath answers while it is open.
#pragma once

#include "game/levels/SaveFaceView.h"

namespace partysalon {

class QIRAGAMECheckDefaultView : public SaveFaceView {
public:
    static constexpr const char* LAYOUT = "w_csb/check_default.csb";
    static constexpr const char* MAKEUP_BUTTON = "gk1";
    static constexpr const char* MAP_BUTTON = "map";
    static constexpr const char* TEXT_ID = "6_1";
    static constexpr const char* SOUND = "default.mp3";

    static QIRAGAMECheckDefaultView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    virtual bool getTouchEnabled() const { return touchEnabled; }

private:
    void leave(engine::Node* button, int scene);

    bool touchEnabled = false;
};

} // namespace partysalon
