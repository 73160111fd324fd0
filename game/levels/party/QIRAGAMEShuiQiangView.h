// The water-gun party game on the beach: four friends pop out from behind cover one after
// another, a tap on a friend who is fully out squirts her back behind it for a point, and a
// friend left out squirts back every four seconds for a point off. Thirty seconds of play after
// a guided first hit; the score goes to the result view as stars.
#pragma once

#include "game/levels/SaveFaceView.h"

#include <string>

class QIRAGAMEShuiQiangView : public SaveFaceView {
public:
    static constexpr int FRIENDS = 4;
    static constexpr float PLAY_SECONDS = 30;
    static constexpr float COME_EVERY = 2;
    static constexpr float HINT_AFTER = 4;
    static constexpr float SQUIRT_EVERY = 4;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float RELOAD_SECONDS = 0.5f;
    static constexpr float CLOCK_AFTER = 1.2f;
    static constexpr float START_AFTER_CLOCK = 0.5f;
    static constexpr float HINT_AFTER_GUIDE = 0.75f;
    static constexpr float RESULT_AFTER = 1;
    // Opacities that carry a friend's state: sliding in or out, and out to be hit.
    static constexpr int MOVING = 254;
    static constexpr int OUT = 255;
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg2.csb";
    static constexpr const char* LAYOUT = "w_csb/w_2.csb";
    static constexpr const char* CLOCK_LAYOUT = "w_csb/w_2_jdt.csb";
    static constexpr const char* FRIEND = "friend";
    static constexpr const char* GUN = "shuiqiang";

    static QIRAGAMEShuiQiangView* create();
    void onRun() override;
    using BaseView::callback;
    void callback(const std::string& message) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    void come_ren(bool shoots);
    void out_ren(engine::Node* friendNode);
    void tishi_ren();
    void shoot_bullet(engine::Touch* touch);
    void friend_shoot(engine::Node* friendNode);
    void game_end();
    void showDialog(int line);

    engine::Node* friendAt(int tag);
    static const char* maskOf(int tag);
    // The turn, clockwise from straight up in 0 ... 360 degrees, from a node's anchor to a
    // world point, in the node's own space.
    static float aimAngle(const engine::Node* from, const engine::Vec2& worldPoint);

    virtual int getscore() const { return score; }
    virtual float getelapsed() const { return elapsed; }
    virtual float getcomeTimer() const { return comeTimer; }
    virtual float gethintTimer() const { return hintTimer; }
    virtual bool getplaying() const { return playing; }
    virtual bool getcanShoot() const { return canShoot; }

private:
    void buildClock();
    void moveClouds();
    void setClock(float seconds);
    void stopPlay();
    void startPlay();
    void afterPhoto();
    float sideStep() const;
    engine::Node* clockNode();

    int score = 0;
    float elapsed = 0;
    float comeTimer = 0;
    float hintTimer = 0;
    bool playing = false;
    bool canShoot = false;
    engine::Node* clockLayout = nullptr;
    // Where each friend stands when out, by tag; taken when she is first called.
    engine::Vec2 home[FRIENDS + 1];
    bool homeKnown[FRIENDS + 1] = {};
};
