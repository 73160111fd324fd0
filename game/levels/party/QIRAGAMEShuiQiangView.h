// The water-gun party game on the beach: four friends pop out from behind cover one after
// another, a tap on a friend who is fully out squirts her back behind it for a point, and a
// friend left out squirts back every four seconds for a point off. Thirty seconds of play after
// a guided first hit; the score goes to the result view as stars.
#pragma once

#include "game/levels/party/PopOutGame.h"

namespace partysalon {

class QIRAGAMEShuiQiangView : public PopOutGame {
public:
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg2.csb";
    static constexpr const char* LAYOUT = "w_csb/w_2.csb";
    static constexpr const char* GUN = "shuiqiang";

    static QIRAGAMEShuiQiangView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void tishi_ren() override;
    void shoot_bullet(engine::Touch* touch);
    void friend_shoot(engine::Node* friendNode);

    static const char* maskOf(int tag);

protected:
    bool isHintSeen() const override;
    void setHintSeen() override;
    float sideOf(int tag) const override { return tag % 2 == 1 ? 1.0f : -1.0f; }
    PartyPhotoStage::Game photoStage() const override { return PartyPhotoStage::Game::WATER_GUN; }
    void hitBack(engine::Node* friendNode) override { friend_shoot(friendNode); }
    float leaveAfter() const override { return SLIDE_SECONDS; }
    void removeHand() override;
    void everyFrame(float dt) override;

private:
    engine::Node* friendUnder(const engine::Vec2& touch);
};

} // namespace partysalon
