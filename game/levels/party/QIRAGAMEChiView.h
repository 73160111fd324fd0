// The cake race: the girl and one friend before plates of twelve pastries. The child drags
// pastries to the girl's mouth while the friend eats at her own steady pace; two bars show the
// race, and whoever eats twelve first wins. No clock; the first visit opens with instructions.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

namespace partysalon {

class DropView;

class QIRAGAMEChiView : public SaveFaceView {
public:
    static constexpr int PIECES = 12;
    static constexpr int FRIENDS = 4;
    static constexpr int WIN_STARS = 10;
    static constexpr int CONSOLATION_STARS = 3;
    static constexpr float HINT_EVERY = 4;
    static constexpr float MOUTH_REACH = 80;
    static constexpr float BITE_SHIFT = 0.3f;
    static constexpr float START_AFTER = 1.2f;
    static constexpr float END_AFTER = 0.5f;
    static constexpr float RESULT_AFTER = 1;
    // The friend eats one piece every (15 + 0 ... 5) / 12 s.
    static constexpr int PACE_BASE = 15;
    static constexpr int PACE_SPREAD = 6;
    static constexpr int INSTRUCTION_LINE = 4;
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg3.csb";
    static constexpr const char* LAYOUT = "w_csb/w_3.csb";
    static constexpr const char* PLATE = "ear_dangao";
    static constexpr const char* PIECES_ROOT = "shiw_root";
    static constexpr const char* PIECE = "shiwu";
    static constexpr const char* MOUTH_TARGET = "zui_pos";
    static constexpr const char* MOUTH = "chi";
    static constexpr const char* GIRL_BAR = "jdt_nv";
    static constexpr const char* FRIEND_BAR = "jdt_friend";
    static constexpr const char* BAR = "loading";
    static constexpr const char* SPOTLIGHT = "deng";

    static QIRAGAMEChiView* create();
    void onRun() override;
    using BaseView::callback;
    void callback(const std::string& message) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    void eating();
    void friend_eating();
    void game_end(bool won);
    void showDialog(int line);

    // The picture a pastry is hit-tested against, and the one shown while dragged and bitten.
    static std::string maskOf(int tag);
    static std::string bittenOf(int tag);

    virtual int geteaten() const { return eaten; }
    virtual int getfriendEaten() const { return friendEaten; }
    virtual int getfriendTag() const { return friendTag; }
    virtual int getresult() const { return result; }
    virtual float gethintTimer() const { return hintTimer; }
    virtual bool getactive() const { return active; }
    // The friend's pace, fixed when play starts; 0 before.
    float getFriendInterval() const { return friendInterval; }

    engine::Node* plate(int tag);
    engine::Node* piece(int plateTag, int tag);

private:
    void lineClosed(int lineTag);
    void startCountdown();
    void startPlay();
    void finishRace(bool won);
    void cancelDrag();

    DropView* drag = nullptr;
    int result = 0;
    float hintTimer = HINT_EVERY;
    int eaten = 0;
    int friendEaten = 0;
    int friendTag = 1;
    bool active = false;
    float friendInterval = 0;
};

} // namespace partysalon
