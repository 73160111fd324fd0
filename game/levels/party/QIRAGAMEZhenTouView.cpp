#include "game/levels/party/QIRAGAMEZhenTouView.h"

#include "game/app/ButtonLayer.h"
#include "game/app/EffectLayer.h"
#include "game/app/ScreenManager.h"
#include "game/app/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEShuiQiangView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

const char* const FEATHERS = "Lumavale/yumao.plist";
const char* const HIT_SOUND = "Lumavale/zaduishou.mp3";
const char* const LANDING_SOUND = "Lumavale/zhentou.mp3";
const char* const HEAD = "head";
const char* const HER_PILLOW = "zhentou";
const char* const SHADOW = "yingzi";
const char* const BALLOONS = "qiqiu_root";
const char* const PHOTO_DONE_MESSAGE = "game_zhaoxiang";
const char* const RESULT_CLOSED_MESSAGE = "end_over";
const char* const CAMERA_BUTTON = "zhaoxiang";
const char* const FRIEND_PICKER = "_tool";
constexpr float CLOCK_DROP = 400;
constexpr float CLOCK_DROP_SECONDS = 0.5f;
constexpr float EASE_RATE = 3;
constexpr float BALLOON_RISE = 50;
constexpr float BALLOON_SECONDS = 3;
constexpr float HOUR_HAND_TURN = 30;
constexpr float MINUTE_HAND_TURN = 360;
constexpr float HER_PILLOW_SCALE = 0.8f;
constexpr float HIT_PILLOW_SCALE = 0.8f * 0.75f;
constexpr float FEATHER_JUMP_HEIGHT = 50;
constexpr float LEAVE_AFTER = 1;
constexpr float FADE_SECONDS = 0.3f;
constexpr float FEATHER_EMISSION = 0.5f;
constexpr float FEATHER_SCALE = 2.5f;
constexpr float SHAKE_STEP_SECONDS = 0.1f;
constexpr float SHAKE_DEGREES = 2;
constexpr float ARROW_PULSE_SECONDS = 0.5f;
constexpr float FRIENDS_FADE_AFTER = 0.5f;
constexpr float FRIENDS_FADE_SECONDS = 0.5f;
constexpr float END_AFTER_FADE = 0.75f;
constexpr float CLOCK_FADE_SECONDS = 0.5f;
// From the result's close to the photo stage's black fade having covered the screen.
constexpr float PHOTO_TRANSITION_SECONDS = 1.0f;

Node* find(Node* root, const std::string& name) {
    return root ? GameHelper::getInstance()->getChildFromNodeByName(root, name) : nullptr;
}

void after(Node* node, float seconds, const std::function<void()>& step) {
    node->runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::CallBack::create(step)}));
}

bool isOut(const Node* friendNode) {
    return friendNode && friendNode->isVisible() && friendNode->getOpacity() == QIRAGAMEZhenTouView::OUT;
}

std::string laughOf(int tag) { return "Lumavale/haha" + std::to_string(tag) + ".mp3"; }

Vec2 worldOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

QIRAGAMEZhenTouView* QIRAGAMEZhenTouView::create() { return engine::createAutoreleased<QIRAGAMEZhenTouView>(); }

// The two friends at the sides stand 40 degrees off straight ahead, well inside the turns that
// throw at them, so a throw along the hint's arrow hits the friend it points at.
float QIRAGAMEZhenTouView::arrowAngle(int tag) {
    static const float angles[FRIENDS] = {-40, 40, -10, 10};
    return tag >= 1 && tag <= FRIENDS ? angles[tag - 1] : 0;
}

int QIRAGAMEZhenTouView::targetOf(float angle) {
    if (angle <= 30) return 4;
    if (angle <= 180) return 2;
    if (angle < 330) return 1;
    return 3;
}

void QIRAGAMEZhenTouView::onRun() {
    Node* background = ReaderManager::getNodeFromStudio(BACKGROUND_LAYOUT, ALIGN_BOTTOM_CENTER, SCALE_FULL_Y,
                                                        ScreenScale::DESIGN_WIDTH, ScreenScale::DESIGN_HEIGHT);
    setUIBgNode(background);
    addChild(background, -3);
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGN_BOTTOM_CENTER, SCALE_SMALL, ScreenScale::DESIGN_WIDTH,
                                                    ScreenScale::DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    if (Node* bubbles = layout->getChildByName(DuiHuaBubbles::ROOT_NAME))
        for (Node* bubble : bubbles->getChildren()) bubble->setVisible(false);
    if (Node* camera = find(layout, CAMERA_BUTTON)) camera->setVisible(false);

    if (Node* arrow = find(layout, ARROW)) arrow->setVisible(false);
    Node* balloons = find(background, BALLOONS);
    if (!balloons) balloons = find(layout, BALLOONS);
    if (balloons) {
        for (Node* balloon : balloons->getChildren()) {
            balloon->runAction(engine::Sequence::create(
                {engine::Delay::create(float(lrand48() % 10) * 0.1f), engine::CallBack::create([balloon] {
                     balloon->runAction(engine::RepeatForever::create(
                         engine::Sequence::create({engine::MoveBy::create(BALLOON_SECONDS, Vec2(0, BALLOON_RISE)),
                                                   engine::MoveBy::create(BALLOON_SECONDS, Vec2(0, -BALLOON_RISE))})));
                 })}));
        }
    }

    clockLayout = ReaderManager::getNodeFromStudio(CLOCK_LAYOUT, ALIGN_TOP_CENTER, SCALE_SMALL,
                                                   ScreenScale::DESIGN_WIDTH, ScreenScale::DESIGN_HEIGHT);
    addChild(clockLayout);
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->setUIVisible(false);
    if (Node* clock = clockNode()) clock->setVisible(false);
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!friendNode) continue;
        friendNode->setVisible(false);
        if (Node* shadow = find(friendNode, SHADOW)) shadow->setLocalZOrder(-1);
        if (Node* head = find(friendNode, HEAD)) headPos[tag] = worldOf(head);
    }
    scheduleUpdate();

    after(this, CLOCK_AFTER, [this] {
        if (Node* clock = clockNode()) {
            clock->setVisible(true);
            clock->setPositionY(clock->getPositionY() + CLOCK_DROP);
            clock->runAction(engine::MoveBy::create(CLOCK_DROP_SECONDS, Vec2(0, -CLOCK_DROP)));
            SoundManager::getInstance()->playAddTool();
        }
        after(this, START_AFTER_CLOCK, [this] {
            if (DataManager::getInstance()->get_shuiyi_tishi()) {
                showCountdown();
                return;
            }
            come_ren(false);
            after(this, HINT_AFTER_GUIDE, [this] {
                tishi_ren();
                canShoot = true;
            });
        });
    });
}

void QIRAGAMEZhenTouView::showCountdown() {
    GameActionView* countdown = GameActionView::create();
    addChild(countdown);
    countdown->action_play();
}

Node* QIRAGAMEZhenTouView::clockNode() { return find(clockLayout, "clock"); }

Node* QIRAGAMEZhenTouView::pillow() { return find(getUINode(), PILLOW); }

Node* QIRAGAMEZhenTouView::friendAt(int tag) {
    return GameHelper::getInstance()->getChildFromNodeByNameAndTag(this, FRIEND, tag);
}

float QIRAGAMEZhenTouView::sideStep() const {
    const float width = engine::Director::getInstance()->getWinSize().width;
    return width / ScreenManager::getScreenFullScaleX(ScreenScale::DESIGN_WIDTH) * 0.5f;
}

void QIRAGAMEZhenTouView::come_ren(bool shoots) {
    std::vector<int> hidden;
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (friendNode && !friendNode->isVisible()) hidden.push_back(tag);
    }
    if (hidden.empty()) return;
    const int tag = GameHelper::getInstance()->chaos_vector(hidden).front();
    Node* friendNode = friendAt(tag);
    if (!homeKnown[tag]) {
        home[tag] = friendNode->getPosition();
        homeKnown[tag] = true;
    }
    const float side = tag % 2 == 1 ? -sideStep() : sideStep();
    friendNode->setVisible(true);
    friendNode->setPosition(home[tag] + Vec2(side, 0));
    if (Node* hers = find(friendNode, HER_PILLOW)) {
        hers->setVisible(true);
        hers->setScale(HER_PILLOW_SCALE);
        hers->setRotation(float(lrand48() % 360));
    }
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    friendNode->runAction(engine::Sequence::create(
        {engine::EaseOut::create(engine::MoveTo::create(SLIDE_SECONDS, home[tag]), EASE_RATE),
         engine::CallBack::create([this, friendNode, shoots, tag] {
             friendNode->setOpacity(OUT);
             if (!shoots) return;
             friendNode->runAction(engine::RepeatForever::create(engine::Sequence::create(
                 {engine::Delay::create(THROW_EVERY), engine::CallBack::create([this, friendNode, tag] {
                      friend_shoot(friendNode);
                      SoundManager::getInstance()->playEffect(laughOf(tag));
                  })})));
         })}));
}

void QIRAGAMEZhenTouView::out_ren(Node* friendNode) {
    const int tag = friendNode->getTag();
    const float side = tag % 2 == 1 ? -sideStep() : sideStep();
    const Vec2 at = homeKnown[tag] ? home[tag] : friendNode->getPosition();
    friendNode->stopAllActions();
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    if (Node* head = find(friendNode, HEAD)) {
        engine::Sprite* burst = engine::Sprite::create(FLYING_PILLOW);
        burst->setPosition(head->getPosition());
        friendNode->addChild(burst);
        ParManager::getInstance()->addNodeParticle(FEATHERS, head, 0.5f, 0.5f);
        burst->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::JumpBy::create(LEAVE_AFTER, Vec2(0, 0), FEATHER_JUMP_HEIGHT, 2),
                                    engine::FadeTo::create(LEAVE_AFTER, 0)}),
             engine::RemoveSelf::create()}));
    }
    friendNode->runAction(engine::Sequence::create(
        {engine::Delay::create(LEAVE_AFTER),
         engine::EaseIn::create(engine::MoveTo::create(SLIDE_SECONDS, at + Vec2(side, 0)), EASE_RATE),
         engine::CallBack::create([friendNode, at] {
             friendNode->setOpacity(OUT);
             friendNode->setPosition(at);
             friendNode->setVisible(false);
         })}));
}

void QIRAGAMEZhenTouView::tishi_ren() {
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!isOut(friendNode)) continue;
        if (Node* arrow = find(getUINode(), ARROW)) {
            arrow->setRotation(arrowAngle(tag));
            arrow->setVisible(true);
            arrow->setOpacity(0);
            arrow->stopAllActions();
            arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::FadeTo::create(ARROW_PULSE_SECONDS, 255), engine::FadeTo::create(ARROW_PULSE_SECONDS, 100)})));
        }
        Node* head = find(friendNode, HEAD);
        if (pillow() && head) HeadManager::getInstance()->addMoveHead(pillow(), head);
        return;
    }
}

bool QIRAGAMEZhenTouView::shoot_bullet(engine::Touch* touch) {
    Node* from = pillow();
    if (!from) return false;
    const int target = targetOf(QIRAGAMEShuiQiangView::aimAngle(from, touch->getLocation()));
    Node* friendNode = friendAt(target);
    const bool hit = isOut(friendNode);

    Node* effects = EffectLayer::getInstance();
    engine::Sprite* flying = engine::Sprite::create(FLYING_PILLOW);
    flying->setPosition(effects->convertToNodeSpace(worldOf(from)));
    flying->setScale(ScreenManager::getScreenNodeScaleX(from), ScreenManager::getScreenNodeScaleY(from));
    effects->addChild(flying);
    const Vec2 to = effects->convertToNodeSpace(headPos[target]);
    const Vec2 start = flying->getPosition();
    const float endScale = friendNode ? ScreenManager::getScreenNodeScaleX(friendNode) * HIT_PILLOW_SCALE : 1;
    flying->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::MoveBy::create(FLIGHT_SECONDS, Vec2(0, to.y - start.y)),
              engine::EaseBackOut::create(engine::MoveBy::create(FLIGHT_SECONDS, Vec2(to.x - start.x, 0))),
              engine::ScaleTo::create(FLIGHT_SECONDS, endScale)}),
         engine::CallBack::create([this, target, hit] {
             // Only a friend who was out at the throw is knocked away: one who arrives while
             // the pillow flies was not aimed at.
             Node* landedOn = friendAt(target);
             if (!hit || !isOut(landedOn)) return;
             SoundManager::getInstance()->playEffect(laughOf(target));
             SoundManager::getInstance()->playEffect(HIT_SOUND);
             out_ren(landedOn);
         }),
         engine::FadeTo::create(FADE_SECONDS, 0), engine::RemoveSelf::create()}));

    from->setScale(0);
    from->setOpacity(MOVING);
    from->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(RELOAD_SECONDS, 1), engine::CallBack::create([from] { from->setOpacity(OUT); })}));
    if (hit) ++score;
    return hit;
}

void QIRAGAMEZhenTouView::friend_shoot(Node* friendNode) {
    score = std::max(score - 1, 0);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* effects = EffectLayer::getInstance();
    const Vec2 landing(win.width * 0.5f, win.height * 0.25f);
    const Vec2 target = effects->convertToNodeSpace(landing);
    Node* hers = find(friendNode, HER_PILLOW);
    if (!hers) return;
    hers->setVisible(false);
    after(hers, RELOAD_SECONDS, [hers] {
        hers->setVisible(true);
        EffectManager::getInstance()->playBySmallToBig(hers, 1, 1);
    });
    engine::Sprite* flying = engine::Sprite::create(FLYING_PILLOW);
    flying->setPosition(effects->convertToNodeSpace(worldOf(hers)));
    flying->setScale(ScreenManager::getScreenNodeScaleX(hers), ScreenManager::getScreenNodeScaleY(hers));
    flying->setRotation(hers->getRotation());
    effects->addChild(flying);
    const float full = ScreenManager::getScreenFullScaleX(ScreenScale::DESIGN_WIDTH);
    flying->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(FLIGHT_SECONDS, full),
                                engine::JumpTo::create(FLIGHT_SECONDS, target, win.height * 0.8f, 1),
                                engine::RotateBy::create(FLIGHT_SECONDS, 360)}),
         engine::CallBack::create([landing] {
             if (engine::ParticleSystem* feathers = ParManager::getInstance()->addParticle(FEATHERS, landing)) {
                 feathers->setAutoRemoveOnFinish(true);
                 feathers->setDuration(FEATHER_EMISSION);
                 feathers->setScale(ScreenScale::smallScale() * FEATHER_SCALE);
             }
             SoundManager::getInstance()->playEffect(LANDING_SOUND);
         }),
         engine::Spawn::create(
             {engine::FadeTo::create(FADE_SECONDS, 0), engine::MoveBy::create(FADE_SECONDS, Vec2(0, win.height))}),
         engine::CallBack::create([this] {
             shakeTimer = SHAKE_SECONDS;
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
    if (DuiHuaBubbles::closeOnTouch(getUINode(), touch->getLocation(), this, nullptr)) return true;
    if (!canShoot || shakeTimer > 0) return false;
    Node* from = pillow();
    if (!from || !getIsClickNode(from, touch->getLocation())) return false;
    setClickNode(from);
    return true;
}

void QIRAGAMEZhenTouView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!getClickNode()) return;
    setClickNode(nullptr);
    Node* arrow = find(getUINode(), ARROW);
    if (DataManager::getInstance()->get_shuiyi_tishi()) {
        if (arrow) {
            arrow->stopAllActions();
            arrow->setVisible(false);
        }
        HeadManager::getInstance()->removeMoveHead();
        shoot_bullet(touch);
        canShoot = false;
        after(this, RELOAD_SECONDS, [this] { canShoot = elapsed < PLAY_SECONDS; });
        return;
    }
    canShoot = false;
    if (shoot_bullet(touch)) {
        if (arrow) {
            arrow->stopAllActions();
            arrow->setVisible(false);
        }
        HeadManager::getInstance()->removeMoveHead();
        after(this, RELOAD_SECONDS, [this] { showCountdown(); });
    } else {
        after(this, RELOAD_SECONDS, [this] { canShoot = true; });
    }
}

void QIRAGAMEZhenTouView::update(float dt) {
    if (!playing) return;
    shakeTimer -= dt;
    if (shakeTimer <= 0) {
        if (Node* room = find(getUIBgNode(), "bg")) {
            room->stopAllActions();
            room->setRotation(0);
        }
        shakeTimer = 0;
    }
    elapsed += dt;
    comeTimer += dt;
    hintTimer += dt;
    // The end is looked at first: a friend called in the last frame would pop out only to fade.
    if (elapsed >= PLAY_SECONDS) {
        stopPlay();
        setClock(PLAY_SECONDS);
        return;
    }
    if (comeTimer >= COME_EVERY) {
        comeTimer = 0;
        come_ren(true);
    }
    if (hintTimer >= HINT_AFTER) {
        hintTimer = 0;
        tishi_ren();
    }
    setClock(elapsed);
}

void QIRAGAMEZhenTouView::setClock(float seconds) {
    Node* clock = clockNode();
    if (Node* hours = find(clock, "shizhen")) hours->setRotation(seconds * HOUR_HAND_TURN / PLAY_SECONDS);
    if (Node* minutes = find(clock, "fenzhen")) minutes->setRotation(seconds * MINUTE_HAND_TURN / PLAY_SECONDS);
}

void QIRAGAMEZhenTouView::stopPlay() {
    playing = false;
    clearEvent(true);
    HeadManager::getInstance()->removeMoveHead();
    unscheduleUpdate();
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!friendNode) continue;
        friendNode->stopAllActions();
        friendNode->runAction(engine::Sequence::create(
            {engine::Delay::create(FRIENDS_FADE_AFTER), engine::FadeTo::create(FRIENDS_FADE_SECONDS, 0)}));
    }
    after(this, END_AFTER_FADE, [this] { game_end(); });
}

void QIRAGAMEZhenTouView::startPlay() {
    DataManager::getInstance()->set_shuiyi_tishi(true);
    playing = true;
    canShoot = true;
}

void QIRAGAMEZhenTouView::game_end() {
    canShoot = false;
    after(this, RESULT_AFTER, [this] {
        QIRAGAMEButterFlyEndView* result = QIRAGAMEButterFlyEndView::create();
        result->setCount(score);
        addSUINode(result, ADD_UI_POP);
    });
    if (Node* clock = clockNode()) clock->runAction(engine::FadeTo::create(CLOCK_FADE_SECONDS, 0));
}

void QIRAGAMEZhenTouView::showDialog(int line) {
    DuiHuaBubbles::showDialog(getUINode(), line, &DuiHuaBubbles::gameTextId);
}

void QIRAGAMEZhenTouView::callback(const std::string& message) {
    if (message == GameActionView::OVER_MESSAGE) {
        startPlay();
    } else if (message == RESULT_CLOSED_MESSAGE) {
        // Play's end turned the game's touches off; the photo stage needs them back.
        clearEvent(false);
        EffectManager::getInstance()->addZhuanChang();
        after(this, PHOTO_TRANSITION_SECONDS, [] { ButtonLayer::getInstance()->setNextVisible(true, false); });
    } else if (message == PHOTO_DONE_MESSAGE) {
        afterPhoto();
    }
}

void QIRAGAMEZhenTouView::afterPhoto() {
    if (Node* camera = find(getUINode(), CAMERA_BUTTON)) camera->setVisible(true);
    ButtonLayer::getInstance()->setNextVisible(true, false);
    if (Node* picker = find(getUINode(), FRIEND_PICKER)) picker->setVisible(true);
}
