// The cake race: the girl and one friend before plates of twelve pastries. The child drags
// pastries to the girl's mouth while the friend eats at her own steady pace; two bars show the
// race, and whoever eats twelve first wins. No clock; the first visit opens with instructions.
#pragma once

#include "game/levels/party/PartyGame.h"

#include <limits>
#include <string>

namespace partysalon {

class DropView;

class QIRAGAMEChiView : public PartyGame {
public:
    static constexpr int PIECES = 12;
    static constexpr int FRIENDS = 4;
    static constexpr int WIN_STARS = 10;
    static constexpr int CONSOLATION_STARS = 3;
    static constexpr float MOUTH_REACH = 80;
    static constexpr float BITE_SHIFT = 0.3f;
    static constexpr float START_AFTER = 1.2f;
    static constexpr float END_AFTER = 0.5f;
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
    // The race has no clock: whoever eats twelve first ends it. The hand shows from its first frame.
    QIRAGAMEChiView() : PartyGame(std::numeric_limits<float>::infinity(), HINT_AFTER) {}
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    void eating();
    void friend_eating();
    void game_end(bool won);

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
    bool isHintSeen() const override;
    void setHintSeen() override;
    // The instructions, whose closing starts the countdown.
    void guidedStart() override { showDialog(INSTRUCTION_LINE); }
    void lineClosed(int lineTag) override;
    void startPlay() override;
    // The result view has counted this race; the butterfly game's count stays its own, so the
    // garden trophy and its bar on the achievements screen are earned in the garden.
    PartyPhotoStage::Game photoStage() const override { return PartyPhotoStage::Game::CAKE; }
    void decorateRoom(engine::Node* layout);
    void seatTheFriend(engine::Node* layout);
    void setTheTable(engine::Node* layout);
    void finishRace(bool won);
    void cancelDrag();

    DropView* drag = nullptr;
    int result = 0;
    int eaten = 0;
    int friendEaten = 0;
    int friendTag = 1;
    bool active = false;
    float friendInterval = 0;
};

} // namespace partysalon
