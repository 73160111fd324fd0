// The result view every party game ends with: the stars won (a butterfly score turned into
// stars), fireworks or a consolation sound, then "play again" (offering a rewarded video on the
// way) or "back", which adds the stars, counts the finished game and hands over to the photo.
#pragma once

#include "game/framework/BaseView.h"

namespace partysalon {

class QIRAGAMEButterFlyEndView : public BaseView {
public:
    static constexpr const char* LAYOUT = "w_csb/dk_game_end.csb";
    static constexpr const char* AGAIN_BUTTON = "chongwan";
    static constexpr const char* BACK_BUTTON = "fanhui";
    static constexpr const char* COUNT_TEXT = "count";
    static constexpr const char* LIGHT = "guang";
    static constexpr const char* FIREWORKS = "Lumavale/lihua.plist";
    static constexpr const char* FIREWORKS_NAME = "paopao_par";
    static constexpr const char* FIREWORKS_SOUND = "Lumavale/guoguan.mp3";
    static constexpr const char* CONSOLATION_SOUND = "tongguan.mp3";
    static constexpr const char* VIDEO_LOADING_NAME = "video_loading";
    static constexpr const char* CLOSED_MESSAGE = "end_over";
    static constexpr int MOST_BUTTERFLY_STARS = 15;
    // The cake game's consolation result: shown without fireworks.
    static constexpr int CAKE_CONSOLATION = 3;
    static constexpr float BUTTONS_AFTER = 0.5f;
    static constexpr float BACK_BUTTON_AFTER = 0.2f;
    static constexpr float LIGHT_TURN_SECONDS = 10;
    static constexpr float REPLAY_AFTER = 0.5f;
    static constexpr float RECORD_AFTER = 0.3f;
    static constexpr float CLOSE_AFTER = 1.5f;

    static QIRAGAMEButterFlyEndView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void setCount(int n);
    virtual int getCount() const { return count; }
    virtual bool getTouchEnabled() const { return touchEnabled; }

    // The butterfly game's score as stars: a tenth of it, at most 15.
    static int butterflyStars(int score);

private:
    void showButton(engine::Node* button);
    void playAgain(engine::Node* button);
    void goBack(engine::Node* button);
    static void recordWin();

    int count = 0;
    bool touchEnabled = false;
};

} // namespace partysalon
