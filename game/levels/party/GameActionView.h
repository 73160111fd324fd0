// The countdown that opens a party game's timed play: a dimming grey layer and the layout's
// "action" animation; when it has run, the grey layer fades and the game is told
// "action_anim_over" before the countdown removes itself.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class GameActionView : public BaseView {
public:
    static constexpr const char* LAYOUT = "game_ui/csb/action_node_anim.csb";
    static constexpr const char* NODE_NAME = "action_node_anim";
    static constexpr const char* ANIMATION = "action";
    static constexpr const char* GRAY_LAYER_NAME = "grayLayer";
    static constexpr const char* OVER_MESSAGE = "action_anim_over";
    static constexpr const char* SOUND = "Lumavale/daoshu.mp3";
    static constexpr float SOUND_AFTER = 0.5f;
    static constexpr float ANIMATION_SECONDS = 3.5f;
    static constexpr float GRAY_FADE_SECONDS = 0.5f;

    static GameActionView* create();
    void onRun() override;
    void action_play();

private:
    void finish();
};

} // namespace partysalon
