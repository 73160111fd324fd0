/*
 * Plays a tap-to-shoot round in which a touch is tested against the friends who are out, a hit
 * sends one back, and a jet flies to the touched point. Until the hint has been seen, a miss fires
 * nothing and the first hit leads to the countdown instead of a reload. The other way round,
 * friend_shoot takes a point, sends a jet to the middle of the window and ends in a splash that
 * shakes the background. The flag canShoot guards against a second shot too soon, and the cloud
 * drift in everyFrame runs apart from all this.
 */
#include "game/levels/party/QIRAGAMEShuiQiangView.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/SoundManager.h"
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

namespace partysalon {

using engine::Node;
using engine::Vec2;
using nodesteps::after;
using nodesteps::find;

namespace {

const char* const SHOT_SOUND = "Lumavale/yanhua.mp3";
const char* const SPLASH_SOUND = "Lumavale/shuihua.mp3";
const char* const JET = "Lumavale/penquan.plist";
const char* const SPLASH = "w_2/w_shuihua.png";
const char* const GUN_NOZZLE = "shui_par";
const char* const FRIEND_NOZZLE = "shui_par_pos";
const char* const HEAD = "head";
const char* const CLOUDS = "yun_root";
constexpr float SUN_AFTER = 0.2f;
constexpr float SUN_RAISE = 3;
constexpr float SEA_FADE_SECONDS = 2;
constexpr float JET_SECONDS = 0.5f;
constexpr float JET_SCALE = 0.3f;
constexpr float SPLASH_GROW_SECONDS = 0.3f;
constexpr float SPLASH_FADE_SECONDS = 0.7f;
constexpr float CLOUD_STEP = 1;
constexpr int BEACH_ROOM = 3;

// The three steps of a shaken splash: down, up through, back.
engine::Sequence* shake() {
    // The moves are relative and add up to zero (-10 + 20 - 10), so whatever is shaken ends where
    // it began. They last 0.2 + 0.3 + 0.2 = 0.7 s, the same as SPLASH_FADE_SECONDS, so the splash
    // stops shaking just as it has faded out.
    return engine::Sequence::create({engine::MoveBy::create(0.2f, Vec2(0, -10)),
                                     engine::MoveBy::create(0.3f, Vec2(0, 20)),
                                     engine::MoveBy::create(0.2f, Vec2(0, -10))});
}

// A jet that has flown stops spraying and goes once its last drops are gone.
void dryUp(engine::ParticleSystem* jet) {
    jet->stopSystem();
    jet->setAutoRemoveOnFinish(true);
}

} // namespace

QIRAGAMEShuiQiangView* QIRAGAMEShuiQiangView::create() { return engine::createAutoreleased<QIRAGAMEShuiQiangView>(); }

const char* QIRAGAMEShuiQiangView::maskOf(int tag) {
    // Tags count from 1, so tag 3 reads masks[2]; the range check keeps tags such as 0 or 5 from
    // reading outside the array.
    static const char* const masks[FRIENDS] = {"w_2/w_dan.png", "w_2/w_qiao.png", "w_2/w_wei.png", "w_2/w_na.png"};
    return tag >= 1 && tag <= FRIENDS ? masks[tag - 1] : "";
}

bool QIRAGAMEShuiQiangView::isHintSeen() const { return DataManager::getInstance()->get_haibian_tishi(); }

void QIRAGAMEShuiQiangView::setHintSeen() { DataManager::getInstance()->set_haibian_tishi(true); }

void QIRAGAMEShuiQiangView::removeHand() { HeadManager::removeClickHead(); }

void QIRAGAMEShuiQiangView::onRun() {
    buildScreen(BACKGROUND_LAYOUT, SCALETYPE::SCALE_FULL_X, LAYOUT);
    Node* background = getUIBgNode();
    after(this, SUN_AFTER, [background] {
        Node* sun = find(background, "sun");
        // The sun is moved in the beach room only; elsewhere it keeps the place the layout gave
        // it.
        if (DataManager::getInstance()->getLastRoomQIRAGAME() != BEACH_ROOM || !sun || !sun->getParent()) return;
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        // setPosition works in the parent's coordinates, so the window's far corner is converted
        // first; SUN_RAISE is then added in the parent's units.
        const Vec2 corner = sun->getParent()->convertToNodeSpace(Vec2(win.width, win.height));
        sun->setPosition(corner + Vec2(0, SUN_RAISE));
    });
    // Two seconds down to transparent and two seconds back make a four-second loop that never ends
    // by itself.
    if (Node* sea = find(background, "hai"))
        sea->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeTo::create(SEA_FADE_SECONDS, 0), engine::FadeTo::create(SEA_FADE_SECONDS, 255)})));
}

void QIRAGAMEShuiQiangView::tishi_ren() {
    // The lowest tag that is out gets the hand, and the return ends the search there, so one call
    // marks at most one friend. With nobody out nothing happens.
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!isOut(friendNode)) continue;
        if (Node* head = find(friendNode, HEAD)) HeadManager::addClickHead(head, HEADPOSITION::HEADPOSITION_CENTER);
        return;
    }
}

void QIRAGAMEShuiQiangView::shoot_bullet(engine::Touch* touch) {
    const Vec2 target = touch->getLocation();
    if (Node* gun = find(getUINode(), GUN)) {
        gun->setRotation(aimAngle(gun, target));
        // The gun stays turned for the length of a reload and then swings back to 0. The action
        // runs on the gun itself, so its callback can hold a plain pointer to it.
        gun->runAction(engine::Sequence::create(
            {engine::Delay::create(RELOAD_SECONDS), engine::CallBack::create([gun] { gun->setRotation(0); })}));
    }
    SoundManager::getInstance()->playEffect(SHOT_SOUND);
    Node* nozzle = find(getUINode(), GUN_NOZZLE);
    engine::ParticleSystem* jet = nozzle ? ParManager::addParticle(JET, nozzle) : nullptr;
    // The turn of the gun and the sound come before this check, so the shot is still seen and
    // heard when there is no nozzle or no jet.
    if (!jet) return;
    keepWithView(jet);
    const float scale = ScreenScale::fullScaleX(ScreenScale::DESIGN_WIDTH) * JET_SCALE;
    // MoveTo counts in the coordinates of the jet's parent, while the touch is a world point,
    // hence the conversion.
    const Vec2 to = jet->getParent() ? jet->getParent()->convertToNodeSpace(target) : target;
    jet->runAction(
        engine::Spawn::create({engine::MoveTo::create(JET_SECONDS, to), engine::ScaleTo::create(JET_SECONDS, scale)}));
    // A second action beside the flight, timed to the same JET_SECONDS, so spraying stops as the
    // jet arrives.
    jet->runAction(engine::Sequence::create(
        {engine::Delay::create(JET_SECONDS), engine::CallBack::create([jet] { dryUp(jet); })}));
}

void QIRAGAMEShuiQiangView::friend_shoot(Node* friendNode) {
    // The point goes first, so it is lost even if the friend has no nozzle and no jet can be made.
    loseAPoint();
    SoundManager::getInstance()->playEffect(SHOT_SOUND);
    Node* nozzle = find(friendNode, FRIEND_NOZZLE);
    engine::ParticleSystem* jet = nozzle ? ParManager::addParticle(JET, nozzle) : nullptr;
    const float full = ScreenScale::fullScaleX(ScreenScale::DESIGN_WIDTH);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* effects = EffectLayer::getInstance();
    const Vec2 centre = effects->convertToNodeSpace(Vec2(win.width / 2, win.height / 2));
    if (jet) {
        keepWithView(jet);
        // Her jet starts at 0.3 of full size and grows to full on its way, as if it came towards
        // the player.
        jet->setScale(full * JET_SCALE);
        jet->runAction(engine::Spawn::create(
            {engine::MoveTo::create(JET_SECONDS, centre), engine::ScaleTo::create(JET_SECONDS, full)}));
    }
    // The counted reference keeps the jet valid until the delayed step runs, even if it has left
    // the scene by then. It may be null, in which case the splash still comes.
    engine::RefPtr<engine::ParticleSystem> held(jet);
    after(this, JET_SECONDS, [this, held, centre, full, effects] {
        if (held) dryUp(held.get());
        SoundManager::getInstance()->playEffect(SPLASH_SOUND);
        engine::Sprite* splash = engine::Sprite::create(SPLASH);
        splash->setPosition(centre);
        splash->setScale(0);
        leaveOn(effects, splash);
        Node* shaken = getUIBgNode();
        // Growing takes 0.3 s; only then do the background shake and the splash's own fade start,
        // and RemoveSelf comes last so the splash is gone about 1 s after it appeared.
        splash->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(SPLASH_GROW_SECONDS, full), engine::CallBack::create([shaken, splash] {
                 if (shaken) shaken->runAction(shake());
                 splash->runAction(engine::Sequence::create(
                     {engine::Spawn::create({engine::FadeTo::create(SPLASH_FADE_SECONDS, 0), shake()}),
                      engine::RemoveSelf::create()}));
             })}));
    });
}

// Where two overlap, the lower tag is squirted.
Node* QIRAGAMEShuiQiangView::friendUnder(const Vec2& touch) {
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        // A friend who is not out is passed over even when the touch lies on her; null tells the
        // caller it was a miss.
        if (isOut(friendNode) && getIsClickColor(friendNode, maskOf(tag), touch)) return friendNode;
    }
    return nullptr;
}

bool QIRAGAMEShuiQiangView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The stage has first claim on a touch, even while the gun cannot fire.
    if (stageTakesTouch(touch->getLocation())) return true;
    if (!canShoot) return false;
    // Read once, so scoring and the choice of branch below judge the same touch by the same
    // answer.
    const bool playTime = isHintSeen();
    Node* hit = friendUnder(touch->getLocation());
    if (hit) {
        // The guided hit before play sends the friend back like any other but earns no point.
        if (playTime) ++score;
        hintTimer = 0;
        removeHand();
        out_ren(hit);
        SoundManager::getInstance()->playEffect(laughOf(hit->getTag()));
    }
    if (!playTime) {
        // A guided miss is swallowed without a shot, and canShoot stays true, so the child can try
        // again at once.
        if (!hit) return true;
        shoot_bullet(touch);
        // Shooting stays blocked through the reload delay and is not given back here, because the
        // countdown comes next.
        canShoot = false;
        after(this, RELOAD_SECONDS, [this] { showCountdown(); });
        return true;
    }
    // In play a miss fires as well and costs the same reload as a hit.
    shoot_bullet(touch);
    reload();
    return true;
}

void QIRAGAMEShuiQiangView::everyFrame(float) {
    Node* clouds = find(getUIBgNode(), CLOUDS);
    if (!clouds) return;
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    for (Node* cloud : clouds->getChildren()) {
        cloud->setPositionX(cloud->getPositionX() - CLOUD_STEP);
        // Position is taken as the cloud's middle: one 200 wide at scale 0.5 reaches 50 to either
        // side.
        const float halfWidth = cloud->getContentSize().width / 2 * cloud->getScaleX();
        const Vec2 rightEdge =
            clouds->convertToWorldSpace(Vec2(cloud->getPositionX() + halfWidth, cloud->getPositionY()));
        if (rightEdge.x >= 0) continue;
        // Once the right edge has passed the window's left side, the cloud is set half its width
        // beyond the right side, so it drifts in again from out of sight.
        cloud->setPositionX(clouds->convertToNodeSpace(Vec2(winWidth, 0)).x + halfWidth);
    }
}

} // namespace partysalon
