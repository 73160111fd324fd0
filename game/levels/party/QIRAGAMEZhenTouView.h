// The pillow-fight party game at the pyjama party: four friends pop up around the player, who
// presses her pillow, drags toward a friend and lets go; a friend fully out when it is thrown is
// hit and leaves in feathers. A friend left out throws back every four seconds, a point off,
// and the room shakes for a second in which no throw can start. Thirty seconds of play.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

class QIRAGAMEZhenTouView : public SaveFaceView {
public:
    static constexpr int FRIENDS = 4;
    static constexpr float PLAY_SECONDS = 30;
    static constexpr float COME_EVERY = 2;
    static constexpr float HINT_AFTER = 4;
    static constexpr float THROW_EVERY = 4;
    static constexpr float SHAKE_SECONDS = 1;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float RELOAD_SECONDS = 0.5f;
    static constexpr float FLIGHT_SECONDS = 0.5f;
    static constexpr float CLOCK_AFTER = 1.2f;
    static constexpr float START_AFTER_CLOCK = 0.5f;
    static constexpr float HINT_AFTER_GUIDE = 0.75f;
    static constexpr float RESULT_AFTER = 1;
    static constexpr int MOVING = 254;
    static constexpr int OUT = 255;
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg4.csb";
    static constexpr const char* LAYOUT = "w_csb/w_4.csb";
    static constexpr const char* CLOCK_LAYOUT = "w_csb/w_2_jdt.csb";
    static constexpr const char* FRIEND = "friend";
    static constexpr const char* PILLOW = "xiong";
    static constexpr const char* ARROW = "jiantou_zhixiang";
    static constexpr const char* FLYING_PILLOW = "w_4/w_zhentou.png";

    static QIRAGAMEZhenTouView* create();
    void onRun() override;
    using BaseView::callback;
    void callback(const std::string& message) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    void come_ren(bool shoots);
    void out_ren(engine::Node* friendNode);
    void tishi_ren();
    bool shoot_bullet(engine::Touch* touch);
    void friend_shoot(engine::Node* friendNode);
    void game_end();
    void showDialog(int line);

    engine::Node* friendAt(int tag);
    // The friend a throw at this turn (clockwise from straight up, 0 ... 360) flies to.
    static int targetOf(float angle);
    static float arrowAngle(int tag);

    virtual int getscore() const { return score; }
    virtual float getelapsed() const { return elapsed; }
    virtual float getshakeTimer() const { return shakeTimer; }
    virtual float getcomeTimer() const { return comeTimer; }
    virtual float gethintTimer() const { return hintTimer; }
    virtual bool getplaying() const { return playing; }
    virtual bool getcanShoot() const { return canShoot; }

private:
    void stopPlay();
    void startPlay();
    void showCountdown();
    void afterPhoto();
    void setClock(float seconds);
    float sideStep() const;
    engine::Node* clockNode();
    engine::Node* pillow();

    float elapsed = 0;
    engine::Vec2 headPos[FRIENDS + 1];
    engine::Vec2 home[FRIENDS + 1];
    bool homeKnown[FRIENDS + 1] = {};
    float shakeTimer = 0;
    int score = 0;
    float comeTimer = COME_EVERY;
    float hintTimer = 0;
    bool playing = false;
    bool canShoot = false;
    engine::Node* clockLayout = nullptr;
};
