/*
 * Runs a timed round in which friends slide out from the side, stay to be hit and slide back.
 * After the screen is built, delayed steps drop the clock and lead to the guided start or the
 * countdown; startPlay then lets update advance the timers, call friends and turn the clock's
 * hands. A friend's state lives on her node: visibility tells whether she can be called, opacity
 * whether she is moving or out. When time runs out, stopPlay fades the friends and game_end asks
 * for the result.
 */
#include "game/levels/party/PopOutGame.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace partysalon {

using engine::Node;
using engine::Vec2;
using nodesteps::after;
using nodesteps::find;

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float CLOCK_DROP = 400;
constexpr float CLOCK_DROP_SECONDS = 0.5f;
constexpr float EASE_RATE = 3;
constexpr float HOUR_HAND_TURN = 30;
// Over a whole round the minute hand turns once and the hour hand moves 30 degrees, one hour on
// the dial. After 15 of the 30 seconds they stand at 180 and 15 degrees.
constexpr float MINUTE_HAND_TURN = 360;
constexpr float FRIENDS_FADE_SECONDS = 0.5f;
constexpr float END_AFTER_FADE = 0.75f;

} // namespace

// Opacity 254 looks like 255 but marks a friend still sliding, so she does not count as out. Null
// and hidden friends do not count either.
bool PopOutGame::isOut(const Node* friendNode) {
    return friendNode && friendNode->isVisible() && friendNode->getOpacity() == OUT;
}

float PopOutGame::aimAngle(const Node* from, const Vec2& worldPoint) {
    const Vec2 d = from->convertToNodeSpace(worldPoint) - from->getAnchorPointInPoints();
    // Subtracting 90 makes straight up zero, with counterclockwise positive. A point to the right
    // gives -90 and returns 90; one to the left gives 90, becomes 270 and returns that.
    float angle = std::atan2(d.y, d.x) * 180 / PI - 90;
    if (angle > 0) angle = 360 - angle;
    return std::fabs(angle);
}

void PopOutGame::buildScreen(const char* background, SCALETYPE backgroundScale, const char* layout) {
    PartyGame::buildScreen(background, ALIGNTYPE::ALIGN_BOTTOM_CENTER, backgroundScale, layout);
    dressFromSavedLook();
    addChild(ReaderManager::getNodeFromStudio(CLOCK_LAYOUT, ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_SMALL));
    if (Node* hanging = clock()) hanging->setVisible(false);
    for (int tag = 1; tag <= FRIENDS; ++tag)
        if (Node* friendNode = friendAt(tag)) friendNode->setVisible(false);
    // Updates start before play so that everyFrame runs already; the timers wait for playing.
    scheduleUpdate();

    after(this, CLOCK_AFTER, [this] {
        dropTheClock();
        after(this, START_AFTER_CLOCK, [this] { guideOrCountDown(); });
    });
}

void PopOutGame::dropTheClock() {
    Node* hanging = clock();
    if (!hanging) return;
    hanging->setVisible(true);
    // Raised by the same distance it then falls, the clock lands where its layout put it.
    hanging->setPositionY(hanging->getPositionY() + CLOCK_DROP);
    hanging->runAction(engine::MoveBy::create(CLOCK_DROP_SECONDS, Vec2(0, -CLOCK_DROP)));
    SoundManager::getInstance()->playAddTool();
}

// One friend out, and the hand on her once she has slid home.
void PopOutGame::guidedStart() {
    // Called without hitting back. The wait that follows outlasts her slide of 0.5 seconds, and
    // since playing is still false the guide costs no play time.
    come_ren(false);
    after(this, HINT_AFTER_GUIDE, [this] {
        tishi_ren();
        canShoot = true;
    });
}

void PopOutGame::reload() {
    canShoot = false;
    after(this, RELOAD_SECONDS, [this] { canShoot = hasTimeLeft(); });
}

std::string PopOutGame::laughOf(int tag) { return "Lumavale/haha" + std::to_string(tag) + ".mp3"; }

// The score stops at zero, so a loss at 0 leaves 0.
void PopOutGame::loseAPoint() { score = std::max(score - 1, 0); }

Node* PopOutGame::friendAt(int tag) { return GameHelper::getChildFromNodeByNameAndTag(this, FRIEND, tag); }

float PopOutGame::sideStep() const {
    const float width = engine::Director::getInstance()->getWinSize().width;
    return width / ScreenScale::fullScaleX(ScreenScale::DESIGN_WIDTH) * 0.5f;
}

void PopOutGame::come_ren(bool shoots) {
    std::vector<int> hidden;
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (friendNode && !friendNode->isVisible()) hidden.push_back(tag);
    }
    // With all friends out or moving, the call is dropped and not made up for later.
    if (hidden.empty()) return;
    const int tag = GameHelper::chaos_vector(hidden).front();
    Node* friendNode = friendAt(tag);
    if (!homeKnown[tag]) {
        // Home must be stored before the first shift to the side; taken later, it would be a place
        // off to the side or halfway through a slide.
        home[tag] = friendNode->getPosition();
        homeKnown[tag] = true;
    }
    friendNode->setVisible(true);
    friendNode->setPosition(home[tag] + Vec2(sideOf(tag) * sideStep(), 0));
    onCalled(friendNode);
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    friendNode->runAction(
        engine::Sequence::create({engine::EaseOut::create(engine::MoveTo::create(SLIDE_SECONDS, home[tag]), EASE_RATE),
                                  engine::CallBack::create([this, friendNode, shoots] {
                                      friendNode->setOpacity(OUT);
                                      if (!shoots) return;
                                      // Repeats until stopAllActions in out_ren or stopPlay ends
                                      // it, the first strike coming four seconds after she
                                      // arrives.
                                      friendNode->runAction(engine::RepeatForever::create(engine::Sequence::create(
                                          {engine::Delay::create(HIT_BACK_EVERY),
                                           engine::CallBack::create([this, friendNode] { hitBack(friendNode); })})));
                                  })}));
}

void PopOutGame::out_ren(Node* friendNode) {
    const int tag = friendNode->getTag();
    const Vec2 at = homeKnown[tag] ? home[tag] : friendNode->getPosition();
    // Ends a slide still running and the repeated hitting back. Opacity then goes to MOVING at
    // once, so isOut is false even during the wait before she leaves.
    friendNode->stopAllActions();
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    onSentBack(friendNode);
    friendNode->runAction(engine::Sequence::create(
        {engine::Delay::create(leaveAfter()),
         engine::EaseIn::create(engine::MoveTo::create(SLIDE_SECONDS, at + Vec2(sideOf(tag) * sideStep(), 0)),
                                EASE_RATE),
         engine::CallBack::create([friendNode, at] {
             friendNode->setOpacity(OUT);
             friendNode->setPosition(at);
             // Hiding her makes her a candidate for come_ren again, already back at her home
             // position.
             friendNode->setVisible(false);
         })}));
}

void PopOutGame::update(float dt) {
    everyFrame(dt);
    if (!playing) return;
    elapsed += dt;
    comeTimer += dt;
    hintTimer += dt;
    // The end is looked at first: a friend called in the last frame would pop out only to fade.
    if (!hasTimeLeft()) {
        stopPlay();
        // The last frame usually overshoots, so the hands are set to the full round and not to
        // elapsed.
        setClock(PLAY_SECONDS);
        return;
    }
    if (comeTimer >= COME_EVERY) {
        comeTimer = 0;
        come_ren(true);
    }
    if (hintDue()) tishi_ren();
    setClock(elapsed);
}

void PopOutGame::setClock(float seconds) {
    Node* hands = clock();
    if (Node* hours = find(hands, HOUR_HAND)) hours->setRotation(seconds * HOUR_HAND_TURN / PLAY_SECONDS);
    if (Node* minutes = find(hands, MINUTE_HAND)) minutes->setRotation(seconds * MINUTE_HAND_TURN / PLAY_SECONDS);
}

void PopOutGame::stopPlay() {
    playing = false;
    clearEvent(true);
    removeHand();
    // Also pauses everyFrame until leavePlay schedules updates again.
    unscheduleUpdate();
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!friendNode) continue;
        friendNode->stopAllActions();
        friendNode->runAction(engine::Sequence::create(
            {engine::Delay::create(fadeAfter()), engine::FadeTo::create(FRIENDS_FADE_SECONDS, 0)}));
    }
    // Counted from the end of play, whatever fadeAfter returns. With its default of 0 the fade is
    // over at 0.5 seconds, game_end runs at 0.75 and the result appears at 1.75.
    after(this, END_AFTER_FADE, [this] { game_end(); });
}

void PopOutGame::startPlay() {
    setHintSeen();
    playing = true;
    canShoot = true;
    // A full timer makes the next update call the first friend without a wait of two seconds.
    comeTimer = COME_EVERY;
}

void PopOutGame::game_end() {
    canShoot = false;
    // The result view opens a second later, so onGameEnd runs before it exists.
    showResult(score);
    onGameEnd();
}

void PopOutGame::leavePlay() {
    canShoot = false;
    // The room comes alive again behind the photo (the beach's clouds drift on); play itself
    // stays over.
    scheduleUpdate();
}

} // namespace partysalon
