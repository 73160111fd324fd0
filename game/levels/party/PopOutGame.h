// The party games in which four friends pop out from behind cover, on the party games' frame:
// calling one out and sending her back, the clock that drops in before the guided start or the
// countdown, thirty seconds of play with a friend called every two seconds and a hint after
// four without a hit, and the friends fading at the end. The games say what a shot is and how
// a friend left out hits back.
#pragma once

#include "game/levels/party/PartyGame.h"

#include <string>

namespace partysalon {

class PopOutGame : public PartyGame {
public:
    static constexpr int FRIENDS = 4;
    static constexpr float PLAY_SECONDS = 30;
    static constexpr float COME_EVERY = 2;
    static constexpr float HIT_BACK_EVERY = 4;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float RELOAD_SECONDS = 0.5f;
    static constexpr float CLOCK_AFTER = 1.2f;
    static constexpr float START_AFTER_CLOCK = 0.5f;
    static constexpr float HINT_AFTER_GUIDE = 0.75f;
    // Opacities that carry a friend's state: sliding in or out, and out to be hit.
    static constexpr int MOVING = 254;
    static constexpr int OUT = 255;
    static constexpr const char* FRIEND = "friend";
    static constexpr const char* CLOCK_LAYOUT = "w_csb/w_2_jdt.csb";

    void update(float dt) override;

    void come_ren(bool shoots);
    void out_ren(engine::Node* friendNode);
    virtual void tishi_ren() = 0;
    void game_end();

    engine::Node* friendAt(int tag);
    static bool isOut(const engine::Node* friendNode);
    // The turn, clockwise from straight up in 0 ... 360 degrees, from a node's anchor to a
    // world point, in the node's own space.
    static float aimAngle(const engine::Node* from, const engine::Vec2& worldPoint);

    virtual int getscore() const { return score; }
    virtual float getelapsed() const { return elapsed; }
    virtual float getcomeTimer() const { return comeTimer; }
    virtual float gethintTimer() const { return hintTimer; }
    virtual bool getplaying() const { return playing; }
    virtual bool getcanShoot() const { return canShoot; }

protected:
    PopOutGame() : PartyGame(PLAY_SECONDS, 0) {}

    // The two layouts with the girl in her saved look, the clock, the friends behind cover and
    // the chain to the start.
    void buildScreen(const char* background, SCALETYPE backgroundScale, const char* layout);
    // A shot costs half a second of shooting; none comes back once the time is up.
    void reload();
    void loseAPoint();
    // Each friend's own laugh, at being hit or at hitting back.
    static std::string laughOf(int tag);

    // +1 when she comes in from the right, -1 from the left.
    virtual float sideOf(int tag) const = 0;
    virtual void hitBack(engine::Node* friendNode) = 0;
    // How long a hit friend stays before she slides back behind cover.
    virtual float leaveAfter() const = 0;
    // How long after the end the friends start to fade.
    virtual float fadeAfter() const { return 0; }
    virtual void onCalled(engine::Node*) {}
    virtual void onSentBack(engine::Node*) {}
    virtual void removeHand() = 0;
    virtual void onGameEnd() {}
    // Runs every frame, before and after play, and behind the photo.
    virtual void everyFrame(float) {}

    int score = 0;
    float comeTimer = COME_EVERY;
    bool playing = false;
    bool canShoot = false;

private:
    void guidedStart() override;
    void startPlay() override;
    void leavePlay() override;
    void dropTheClock();
    void stopPlay();
    void setClock(float seconds);
    float sideStep() const;

    // Where each friend stands when out, by tag; taken when she is first called.
    engine::Vec2 home[FRIENDS + 1];
    bool homeKnown[FRIENDS + 1] = {};
};

} // namespace partysalon
