// The pillow-fight party game at the pyjama party: four friends pop up around the player, who
// presses her pillow, drags toward a friend and lets go; a friend fully out when it is thrown is
// hit and leaves in feathers. A friend left out throws back every four seconds, a point off,
// and the room shakes for a second in which no throw can start. Thirty seconds of play.
#pragma once

#include "game/levels/party/PopOutGame.h"

namespace partysalon {

class QIRAGAMEZhenTouView : public PopOutGame {
public:
    static constexpr float SHAKE_SECONDS = 1;
    static constexpr float FLIGHT_SECONDS = 0.5f;
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg4.csb";
    static constexpr const char* LAYOUT = "w_csb/w_4.csb";
    static constexpr const char* PILLOW = "xiong";
    static constexpr const char* ARROW = "jiantou_zhixiang";
    static constexpr const char* FLYING_PILLOW = "w_4/w_zhentou.png";

    static QIRAGAMEZhenTouView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void tishi_ren() override;
    bool shoot_bullet(engine::Touch* touch);
    void friend_shoot(engine::Node* friendNode);

    // The friend a throw at this turn (clockwise from straight up, 0 ... 360) flies to.
    static int targetOf(float angle);
    static float arrowAngle(int tag);

    virtual float getshakeTimer() const { return shakeTimer; }

protected:
    bool isHintSeen() const override;
    void setHintSeen() override;
    float sideOf(int tag) const override { return tag % 2 == 1 ? -1.0f : 1.0f; }
    PartyPhotoStage::Game photoStage() const override { return PartyPhotoStage::Game::PILLOWS; }
    void hitBack(engine::Node* friendNode) override;
    float leaveAfter() const override { return 1; }
    float fadeAfter() const override { return 0.5f; }
    void onCalled(engine::Node* friendNode) override;
    void onSentBack(engine::Node* friendNode) override;
    void removeHand() override;
    void onGameEnd() override;
    void everyFrame(float dt) override;

private:
    engine::Node* pillow();
    void hideArrow();

    engine::Vec2 headPos[FRIENDS + 1];
    float shakeTimer = 0;
};

} // namespace partysalon
