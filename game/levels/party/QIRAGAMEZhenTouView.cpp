/*
 * Turns a drag from the pillow into a throw: the direction of the release picks one of four
 * friends, and whether she was out at that moment settles the hit. The pillow then flies to the
 * head position stored by onRun, and the friend is sent back when it lands. Friends throw back
 * through hitBack, and the landing starts shakeTimer, which blocks new throws until everyFrame has
 * run it down. Before the hint has been seen, a hit leads to the countdown and a miss lets the
 * child try again.
 */
#include "game/levels/party/QIRAGAMEZhenTouView.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/HeadManager.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ScreenScale.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;
using nodesteps::after;
using nodesteps::find;

namespace {

const char* const FEATHERS = "Lumavale/yumao.plist";
const char* const HIT_SOUND = "Lumavale/zaduishou.mp3";
const char* const LANDING_SOUND = "Lumavale/zhentou.mp3";
const char* const HEAD = "head";
const char* const HER_PILLOW = "zhentou";
const char* const SHADOW = "yingzi";
const char* const BALLOONS = "qiqiu_root";
constexpr float HER_PILLOW_SCALE = 0.8f;
// Three quarters of the scale of the pillow a friend holds, so 0.6; shoot_bullet multiplies it by
// the friend's own scale.
constexpr float HIT_PILLOW_SCALE = 0.8f * 0.75f;
constexpr float FEATHER_JUMP_HEIGHT = 50;
constexpr float FEATHER_JUMP_SECONDS = 1;
constexpr float FADE_SECONDS = 0.3f;
constexpr float FEATHER_EMISSION = 0.5f;
constexpr float FEATHER_SCALE = 2.5f;
constexpr float SHAKE_STEP_SECONDS = 0.1f;
constexpr float SHAKE_DEGREES = 2;
constexpr float ARROW_PULSE_SECONDS = 0.5f;
constexpr float CLOCK_FADE_SECONDS = 0.5f;

// A position is given in the parent's coordinates, so the parent converts it; a node without a
// parent has its position returned as it is.
Vec2 worldOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

QIRAGAMEZhenTouView* QIRAGAMEZhenTouView::create() { return engine::createAutoreleased<QIRAGAMEZhenTouView>(); }

// The two friends at the sides stand 40 degrees off straight ahead, well inside the turns that
// throw at them, so a throw along the hint's arrow hits the friend it points at.
float QIRAGAMEZhenTouView::arrowAngle(int tag) {
    // Read as full-circle angles these are 320, 40, 350 and 10, which targetOf turns back into
    // tags 1, 2, 3 and 4. Change the two together, or the arrow will point at one friend and the
    // throw go to another.
    static const float angles[FRIENDS] = {-40, 40, -10, 10};
    return tag >= 1 && tag <= FRIENDS ? angles[tag - 1] : 0;
}

int QIRAGAMEZhenTouView::targetOf(float angle) {
    // Expects an angle from 0 to 360; a negative one would pass this first test and give 4. The
    // tests run in rising order: 30 gives 4, 31 to 180 give 2, 181 to 329 give 1, and 330 upwards
    // gives 3.
    if (angle <= 30) return 4;
    if (angle <= 180) return 2;
    if (angle < 330) return 1;
    return 3;
}

bool QIRAGAMEZhenTouView::isHintSeen() const { return DataManager::getInstance()->get_shuiyi_tishi(); }

void QIRAGAMEZhenTouView::setHintSeen() { DataManager::getInstance()->set_shuiyi_tishi(true); }

void QIRAGAMEZhenTouView::removeHand() { HeadManager::removeMoveHead(); }

Node* QIRAGAMEZhenTouView::pillow() { return find(getUINode(), PILLOW); }

void QIRAGAMEZhenTouView::onRun() {
    buildScreen(BACKGROUND_LAYOUT, SCALETYPE::SCALE_FULL_Y, LAYOUT);
    // Hidden until tishi_ren has a friend to point at.
    if (Node* arrow = find(getUINode(), ARROW)) arrow->setVisible(false);
    if (Node* balloons = find(getUIBgNode(), BALLOONS)) EffectManager::bobBalloons(balloons);
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!friendNode) continue;
        // A negative order draws the shadow behind the friend it belongs to.
        if (Node* shadow = find(friendNode, SHADOW)) shadow->setLocalZOrder(-1);
        // Stored once as world points, so a throw has somewhere to fly even when the friend is
        // away or on the move.
        if (Node* head = find(friendNode, HEAD)) headPos[tag] = worldOf(head);
    }
}

void QIRAGAMEZhenTouView::onCalled(Node* friendNode) {
    if (Node* hers = find(friendNode, HER_PILLOW)) {
        // friend_shoot hides this pillow when it is thrown, so each call makes it visible and
        // resets its scale. The random turn of 0 to 359 degrees is later copied to the flying
        // pillow.
        hers->setVisible(true);
        hers->setScale(HER_PILLOW_SCALE);
        hers->setRotation(float(GameRandom::next() % 360));
    }
}

void QIRAGAMEZhenTouView::hitBack(Node* friendNode) {
    friend_shoot(friendNode);
    SoundManager::getInstance()->playEffect(laughOf(friendNode->getTag()));
}

void QIRAGAMEZhenTouView::onSentBack(Node* friendNode) {
    Node* head = find(friendNode, HEAD);
    if (!head) return;
    engine::Sprite* burst = engine::Sprite::create(FLYING_PILLOW);
    burst->setPosition(head->getPosition());
    friendNode->addChild(burst);
    ParManager::addNodeParticle(FEATHERS, head, 0.5f, 0.5f);
    // Two hops of 50 with no sideways travel end where they began, and the fade lasts the same
    // second, so the burst is invisible when RemoveSelf takes it away.
    burst->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::JumpBy::create(FEATHER_JUMP_SECONDS, Vec2(0, 0), FEATHER_JUMP_HEIGHT, 2),
                                engine::FadeTo::create(FEATHER_JUMP_SECONDS, 0)}),
         engine::RemoveSelf::create()}));
}

void QIRAGAMEZhenTouView::tishi_ren() {
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        // The first friend found out, by tag, gets both the arrow and the hand, and the return
        // below keeps it to one.
        if (!isOut(friendNode)) continue;
        if (Node* arrow = find(getUINode(), ARROW)) {
            arrow->setRotation(arrowAngle(tag));
            arrow->setVisible(true);
            arrow->setOpacity(0);
            // Ends the pulse of an earlier hint, so repeated hints do not pile up on the arrow.
            // The new one rises from 0 and then swings between 100 and 255.
            arrow->stopAllActions();
            arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::FadeTo::create(ARROW_PULSE_SECONDS, 255), engine::FadeTo::create(ARROW_PULSE_SECONDS, 100)})));
        }
        Node* head = find(friendNode, HEAD);
        if (pillow() && head) HeadManager::addMoveHead(pillow(), head);
        return;
    }
}

// Returns whether the friend in the thrown direction was out at the release, not whether anything
// was touched. Without a pillow it returns false and nothing is thrown.
bool QIRAGAMEZhenTouView::shoot_bullet(engine::Touch* touch) {
    Node* from = pillow();
    if (!from) return false;
    const int target = targetOf(aimAngle(from, touch->getLocation()));
    Node* friendNode = friendAt(target);
    const bool hit = isOut(friendNode);

    Node* effects = EffectLayer::getInstance();
    engine::Sprite* flying = engine::Sprite::create(FLYING_PILLOW);
    flying->setPosition(effects->convertToNodeSpace(worldOf(from)));
    flying->setScale(ScreenScale::nodeScaleX(from), ScreenScale::nodeScaleY(from));
    leaveOn(effects, flying);
    const Vec2 to = effects->convertToNodeSpace(headPos[target]);
    const Vec2 start = flying->getPosition();
    // Ends at the size that suits the friend aimed at; if there is no such node the pillow flies
    // to scale 1.
    const float endScale = friendNode ? ScreenScale::nodeScaleX(friendNode) * HIT_PILLOW_SCALE : 1;
    // Height changes evenly while the sideways move is eased and overshoots a little before it
    // settles, so the path is a curve and not a straight line.
    flying->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::MoveBy::create(FLIGHT_SECONDS, Vec2(0, to.y - start.y)),
              engine::EaseBackOut::create(engine::MoveBy::create(FLIGHT_SECONDS, Vec2(to.x - start.x, 0))),
              engine::ScaleTo::create(FLIGHT_SECONDS, endScale)}),
         engine::CallBack::create([this, target, hit] {
             // Only a friend who was out at the throw is knocked away: one who arrives while
             // the pillow flies was not aimed at.
             Node* landedOn = friendAt(target);
             // Both must hold: out at the throw and still out at the landing. A friend who has
             // gone back by herself in the meantime is not sent back twice.
             if (!hit || !isOut(landedOn)) return;
             SoundManager::getInstance()->playEffect(laughOf(target));
             SoundManager::getInstance()->playEffect(HIT_SOUND);
             out_ren(landedOn);
         }),
         engine::FadeTo::create(FADE_SECONDS, 0), engine::RemoveSelf::create()}));

    // The pillow in hand vanishes and grows back over the reload. Its opacity is a state marker,
    // MOVING while it grows and OUT once it is whole again.
    from->setScale(0);
    from->setOpacity(MOVING);
    from->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(RELOAD_SECONDS, 1), engine::CallBack::create([from] { from->setOpacity(OUT); })}));
    // The point is counted at the release, while the laugh and the friend's retreat wait for the
    // landing.
    if (hit) ++score;
    return hit;
}

void QIRAGAMEZhenTouView::friend_shoot(Node* friendNode) {
    loseAPoint();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* effects = EffectLayer::getInstance();
    // A world point in the middle of the window at a quarter of its height, (500, 150) in a window
    // of 1000 by 600. The flight needs it converted to the effect layer, but the feathers are
    // placed with the world point.
    const Vec2 landing(win.width * 0.5f, win.height * 0.25f);
    const Vec2 target = effects->convertToNodeSpace(landing);
    Node* hers = find(friendNode, HER_PILLOW);
    // The point is already lost here, so a friend without a pillow still costs one.
    if (!hers) return;
    hers->setVisible(false);
    // The delayed step hangs on her pillow and not on the view, since the pillow is the only node
    // it touches.
    after(hers, RELOAD_SECONDS, [hers] {
        hers->setVisible(true);
        EffectManager::playBySmallToBig(hers, 1, 1);
    });
    engine::Sprite* flying = engine::Sprite::create(FLYING_PILLOW);
    flying->setPosition(effects->convertToNodeSpace(worldOf(hers)));
    flying->setScale(ScreenScale::nodeScaleX(hers), ScreenScale::nodeScaleY(hers));
    // Starts at the same angle as the pillow in her hand, so the swap between the two does not
    // show.
    flying->setRotation(hers->getRotation());
    leaveOn(effects, flying);
    const float full = ScreenScale::fullScaleX(ScreenScale::DESIGN_WIDTH);
    // The order matters: flight, then feathers and sound at the landing, then the pillow slips up
    // and fades, and only after that does the room shake. RemoveSelf must stay last, or the steps
    // after it would be lost.
    flying->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(FLIGHT_SECONDS, full),
                                engine::JumpTo::create(FLIGHT_SECONDS, target, win.height * 0.8f, 1),
                                engine::RotateBy::create(FLIGHT_SECONDS, 360)}),
         engine::CallBack::create([this, landing] {
             if (engine::ParticleSystem* feathers = ParManager::addParticle(FEATHERS, landing)) {
                 keepWithView(feathers);
                 feathers->setAutoRemoveOnFinish(true);
                 // Feathers are given off for half a second; the system then removes itself once
                 // the last have gone.
                 feathers->setDuration(FEATHER_EMISSION);
                 feathers->setScale(ScreenScale::smallScale() * FEATHER_SCALE);
             }
             SoundManager::getInstance()->playEffect(LANDING_SOUND);
         }),
         engine::Spawn::create(
             {engine::FadeTo::create(FADE_SECONDS, 0), engine::MoveBy::create(FADE_SECONDS, Vec2(0, win.height))}),
         engine::CallBack::create([this] {
             // From here until the timer runs out onTouchBegan refuses new throws.
             shakeTimer = SHAKE_SECONDS;
             // The turns are relative and cancel out (2 - 2 - 2 + 2) over 0.4 s, so a shake that
             // runs to its end leaves the room upright.
             if (Node* room = find(getUIBgNode(), "bg"))
                 room->runAction(
                     engine::Sequence::create({engine::RotateBy::create(SHAKE_STEP_SECONDS, SHAKE_DEGREES),
                                               engine::RotateBy::create(SHAKE_STEP_SECONDS, -SHAKE_DEGREES),
                                               engine::RotateBy::create(SHAKE_STEP_SECONDS, -SHAKE_DEGREES),
                                               engine::RotateBy::create(SHAKE_STEP_SECONDS, SHAKE_DEGREES)}));
         }),
         engine::RemoveSelf::create()}));
}

bool QIRAGAMEZhenTouView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (stageTakesTouch(touch->getLocation())) return true;
    if (!canShoot || shakeTimer > 0) return false;
    Node* from = pillow();
    // A throw must start on the pillow; a touch elsewhere is refused and leaves no clicked node
    // behind.
    if (!from || !getIsClickNode(from, touch->getLocation())) return false;
    setClickNode(from);
    return true;
}

void QIRAGAMEZhenTouView::hideArrow() {
    if (Node* arrow = find(getUINode(), ARROW)) {
        arrow->stopAllActions();
        arrow->setVisible(false);
    }
    removeHand();
}

void QIRAGAMEZhenTouView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!getClickNode()) return;
    // Cleared before the throw, so one touch can throw only once.
    setClickNode(nullptr);
    if (isHintSeen()) {
        hideArrow();
        shoot_bullet(touch);
        reload();
        return;
    }
    // Blocked before the guided throw. A hit leaves it so, because the countdown follows, while a
    // miss gives it back after the reload for another try.
    canShoot = false;
    if (shoot_bullet(touch)) {
        hideArrow();
        after(this, RELOAD_SECONDS, [this] { showCountdown(); });
    } else {
        after(this, RELOAD_SECONDS, [this] { canShoot = true; });
    }
}

void QIRAGAMEZhenTouView::everyFrame(float dt) {
    if (!playing) return;
    shakeTimer -= dt;
    // While time is left the room is free to shake. Otherwise it is stopped and set upright on
    // each frame of play, so any other action put on that node would be cut short.
    if (shakeTimer > 0) return;
    if (Node* room = find(getUIBgNode(), "bg")) {
        room->stopAllActions();
        room->setRotation(0);
    }
    // Set back to exactly 0 so it does not sink further each frame: 0.01 less a frame of 0.016
    // would leave -0.006.
    shakeTimer = 0;
}

void QIRAGAMEZhenTouView::onGameEnd() {
    // The clock fades over half a second and stays in the scene, transparent; a missing clock is
    // skipped.
    if (Node* hanging = clock()) hanging->runAction(engine::FadeTo::create(CLOCK_FADE_SECONDS, 0));
}

} // namespace partysalon
