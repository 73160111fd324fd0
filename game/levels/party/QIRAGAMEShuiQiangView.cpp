#include "game/levels/party/QIRAGAMEShuiQiangView.h"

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
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

const char* const SHOT_SOUND = "Lumavale/yanhua.mp3";
const char* const SPLASH_SOUND = "Lumavale/shuihua.mp3";
const char* const JET = "Lumavale/penquan.plist";
const char* const SPLASH = "w_2/w_shuihua.png";
const char* const GUN_NOZZLE = "shui_par";
const char* const FRIEND_NOZZLE = "shui_par_pos";
const char* const HEAD = "head";
const char* const CLOUDS = "yun_root";
const char* const PHOTO_DONE_MESSAGE = "game_zhaoxiang";
const char* const RESULT_CLOSED_MESSAGE = "end_over";
const char* const CAMERA_BUTTON = "zhaoxiang";
const char* const FRIEND_PICKER = "_tool";
constexpr float PI = 3.14159265358979f;
constexpr float CLOCK_DROP = 400;
constexpr float CLOCK_DROP_SECONDS = 0.5f;
constexpr float SUN_AFTER = 0.2f;
constexpr float SUN_RAISE = 3;
constexpr float SEA_FADE_SECONDS = 2;
constexpr float EASE_RATE = 3;
constexpr float HOUR_HAND_TURN = 30;
constexpr float MINUTE_HAND_TURN = 360;
constexpr float FRIENDS_FADE_SECONDS = 0.5f;
constexpr float END_AFTER_FADE = 0.75f;
constexpr float JET_SECONDS = 0.5f;
constexpr float JET_SCALE = 0.3f;
constexpr float SPLASH_GROW_SECONDS = 0.3f;
constexpr float SPLASH_FADE_SECONDS = 0.7f;
constexpr float CLOUD_STEP = 1;
constexpr int BEACH_ROOM = 3;
// From the result's close to the photo stage's black fade having covered the screen.
constexpr float PHOTO_TRANSITION_SECONDS = 1.0f;

Node* find(Node* root, const std::string& name) {
    return root ? GameHelper::getInstance()->getChildFromNodeByName(root, name) : nullptr;
}

void after(Node* node, float seconds, const std::function<void()>& step) {
    node->runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::CallBack::create(step)}));
}

bool isOut(const Node* friendNode) {
    return friendNode && friendNode->isVisible() && friendNode->getOpacity() == QIRAGAMEShuiQiangView::OUT;
}

std::string laughOf(int tag) { return "Lumavale/haha" + std::to_string(tag) + ".mp3"; }

// The three steps of a shaken splash: down, up through, back.
engine::Sequence* shake() {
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
    static const char* const masks[FRIENDS] = {"w_2/w_dan.png", "w_2/w_qiao.png", "w_2/w_wei.png", "w_2/w_na.png"};
    return tag >= 1 && tag <= FRIENDS ? masks[tag - 1] : "";
}

float QIRAGAMEShuiQiangView::aimAngle(const Node* from, const Vec2& worldPoint) {
    const Vec2 d = from->convertToNodeSpace(worldPoint) - from->getAnchorPointInPoints();
    float angle = std::atan2(d.y, d.x) * 180 / PI - 90;
    if (angle > 0) angle = 360 - angle;
    return std::fabs(angle);
}

void QIRAGAMEShuiQiangView::onRun() {
    Node* background = ReaderManager::getNodeFromStudio(BACKGROUND_LAYOUT, ALIGN_BOTTOM_CENTER, SCALE_FULL_X,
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

    after(this, SUN_AFTER, [this, background] {
        Node* sun = find(background, "sun");
        if (DataManager::getInstance()->getLastRoomQIRAGAME() != BEACH_ROOM || !sun || !sun->getParent()) return;
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const Vec2 corner = sun->getParent()->convertToNodeSpace(Vec2(win.width, win.height));
        sun->setPosition(corner + Vec2(0, SUN_RAISE));
    });
    if (Node* sea = find(background, "hai"))
        sea->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeTo::create(SEA_FADE_SECONDS, 0), engine::FadeTo::create(SEA_FADE_SECONDS, 255)})));

    buildClock();
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->setUIVisible(false);
    for (int tag = 1; tag <= FRIENDS; ++tag)
        if (Node* friendNode = friendAt(tag)) friendNode->setVisible(false);
    scheduleUpdate();

    after(this, CLOCK_AFTER, [this] {
        if (Node* clock = clockNode()) {
            clock->setVisible(true);
            clock->setPositionY(clock->getPositionY() + CLOCK_DROP);
            clock->runAction(engine::MoveBy::create(CLOCK_DROP_SECONDS, Vec2(0, -CLOCK_DROP)));
            SoundManager::getInstance()->playAddTool();
        }
        after(this, START_AFTER_CLOCK, [this] {
            if (DataManager::getInstance()->get_haibian_tishi()) {
                GameActionView* countdown = GameActionView::create();
                addChild(countdown);
                countdown->action_play();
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

void QIRAGAMEShuiQiangView::buildClock() {
    clockLayout = ReaderManager::getNodeFromStudio(CLOCK_LAYOUT, ALIGN_TOP_CENTER, SCALE_SMALL,
                                                   ScreenScale::DESIGN_WIDTH, ScreenScale::DESIGN_HEIGHT);
    addChild(clockLayout);
    if (Node* clock = clockNode()) clock->setVisible(false);
}

Node* QIRAGAMEShuiQiangView::clockNode() { return find(clockLayout, "clock"); }

Node* QIRAGAMEShuiQiangView::friendAt(int tag) {
    return GameHelper::getInstance()->getChildFromNodeByNameAndTag(this, FRIEND, tag);
}

float QIRAGAMEShuiQiangView::sideStep() const {
    const float width = engine::Director::getInstance()->getWinSize().width;
    return width / ScreenManager::getScreenFullScaleX(ScreenScale::DESIGN_WIDTH) * 0.5f;
}

void QIRAGAMEShuiQiangView::come_ren(bool shoots) {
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
    const float side = tag % 2 == 1 ? sideStep() : -sideStep();
    friendNode->setVisible(true);
    friendNode->setPosition(home[tag] + Vec2(side, 0));
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    friendNode->runAction(engine::Sequence::create(
        {engine::EaseOut::create(engine::MoveTo::create(SLIDE_SECONDS, home[tag]), EASE_RATE),
         engine::CallBack::create([this, friendNode, shoots] {
             friendNode->setOpacity(OUT);
             if (!shoots) return;
             friendNode->runAction(engine::RepeatForever::create(engine::Sequence::create(
                 {engine::Delay::create(SQUIRT_EVERY),
                  engine::CallBack::create([this, friendNode] { friend_shoot(friendNode); })})));
         })}));
}

void QIRAGAMEShuiQiangView::out_ren(Node* friendNode) {
    const int tag = friendNode->getTag();
    const float side = tag % 2 == 1 ? sideStep() : -sideStep();
    const Vec2 at = homeKnown[tag] ? home[tag] : friendNode->getPosition();
    friendNode->stopAllActions();
    friendNode->setOpacity(MOVING);
    SoundManager::getInstance()->playAddTool();
    friendNode->runAction(engine::Sequence::create(
        {engine::Delay::create(SLIDE_SECONDS),
         engine::EaseIn::create(engine::MoveTo::create(SLIDE_SECONDS, at + Vec2(side, 0)), EASE_RATE),
         engine::CallBack::create([friendNode, at] {
             friendNode->setOpacity(OUT);
             friendNode->setPosition(at);
             friendNode->setVisible(false);
         })}));
}

void QIRAGAMEShuiQiangView::tishi_ren() {
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!isOut(friendNode)) continue;
        if (Node* head = find(friendNode, HEAD)) HeadManager::getInstance()->addClickHead(head, HEADPOSITION_CENTER);
        return;
    }
}

void QIRAGAMEShuiQiangView::shoot_bullet(engine::Touch* touch) {
    const Vec2 target = touch->getLocation();
    if (Node* gun = find(getUINode(), GUN)) {
        gun->setRotation(aimAngle(gun, target));
        gun->runAction(engine::Sequence::create(
            {engine::Delay::create(RELOAD_SECONDS), engine::CallBack::create([gun] { gun->setRotation(0); })}));
    }
    SoundManager::getInstance()->playEffect(SHOT_SOUND);
    Node* nozzle = find(getUINode(), GUN_NOZZLE);
    engine::ParticleSystem* jet = nozzle ? ParManager::getInstance()->addParticle(JET, nozzle) : nullptr;
    if (!jet) return;
    const float scale = ScreenManager::getScreenFullScaleX(ScreenScale::DESIGN_WIDTH) * JET_SCALE;
    const Vec2 to = jet->getParent() ? jet->getParent()->convertToNodeSpace(target) : target;
    jet->runAction(
        engine::Spawn::create({engine::MoveTo::create(JET_SECONDS, to), engine::ScaleTo::create(JET_SECONDS, scale)}));
    jet->runAction(engine::Sequence::create(
        {engine::Delay::create(JET_SECONDS), engine::CallBack::create([jet] { dryUp(jet); })}));
}

void QIRAGAMEShuiQiangView::friend_shoot(Node* friendNode) {
    score = std::max(score - 1, 0);
    SoundManager::getInstance()->playEffect(SHOT_SOUND);
    Node* nozzle = find(friendNode, FRIEND_NOZZLE);
    engine::ParticleSystem* jet = nozzle ? ParManager::getInstance()->addParticle(JET, nozzle) : nullptr;
    const float full = ScreenManager::getScreenFullScaleX(ScreenScale::DESIGN_WIDTH);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* effects = EffectLayer::getInstance();
    const Vec2 centre = effects->convertToNodeSpace(Vec2(win.width / 2, win.height / 2));
    if (jet) {
        jet->setScale(full * JET_SCALE);
        jet->runAction(engine::Spawn::create(
            {engine::MoveTo::create(JET_SECONDS, centre), engine::ScaleTo::create(JET_SECONDS, full)}));
    }
    engine::RefPtr<engine::ParticleSystem> held(jet);
    after(this, JET_SECONDS, [this, held, centre, full, effects] {
        if (held) dryUp(held.get());
        SoundManager::getInstance()->playEffect(SPLASH_SOUND);
        engine::Sprite* splash = engine::Sprite::create(SPLASH);
        splash->setPosition(centre);
        splash->setScale(0);
        effects->addChild(splash);
        Node* shaken = getUIBgNode();
        splash->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(SPLASH_GROW_SECONDS, full), engine::CallBack::create([shaken, splash] {
                 if (shaken) shaken->runAction(shake());
                 splash->runAction(engine::Sequence::create(
                     {engine::Spawn::create({engine::FadeTo::create(SPLASH_FADE_SECONDS, 0), shake()}),
                      engine::RemoveSelf::create()}));
             })}));
    });
}

bool QIRAGAMEShuiQiangView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (DuiHuaBubbles::closeOnTouch(getUINode(), touch->getLocation(), this, nullptr)) return true;
    if (!canShoot) return false;
    DataManager* data = DataManager::getInstance();
    const bool playTime = data->get_haibian_tishi();
    Node* hit = nullptr;
    for (int tag = 1; tag <= FRIENDS && !hit; ++tag) {
        Node* friendNode = friendAt(tag);
        if (isOut(friendNode) && getIsClickColor(friendNode, maskOf(tag), touch->getLocation())) hit = friendNode;
    }
    if (hit) {
        if (playTime) ++score;
        hintTimer = 0;
        HeadManager::getInstance()->removeClickHead();
        out_ren(hit);
        SoundManager::getInstance()->playEffect(laughOf(hit->getTag()));
    }
    if (!playTime) {
        if (!hit) return true;
        shoot_bullet(touch);
        canShoot = false;
        after(this, RELOAD_SECONDS, [this] {
            GameActionView* countdown = GameActionView::create();
            addChild(countdown);
            countdown->action_play();
        });
        return true;
    }
    shoot_bullet(touch);
    canShoot = false;
    after(this, RELOAD_SECONDS, [this] { canShoot = elapsed < PLAY_SECONDS; });
    return true;
}

void QIRAGAMEShuiQiangView::moveClouds() {
    Node* clouds = find(getUIBgNode(), CLOUDS);
    if (!clouds) clouds = find(getUINode(), CLOUDS);
    if (!clouds) return;
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    for (Node* cloud : clouds->getChildren()) {
        cloud->setPositionX(cloud->getPositionX() - CLOUD_STEP);
        const float halfWidth = cloud->getContentSize().width / 2 * cloud->getScaleX();
        const Vec2 rightEdge =
            clouds->convertToWorldSpace(Vec2(cloud->getPositionX() + halfWidth, cloud->getPositionY()));
        if (rightEdge.x >= 0) continue;
        cloud->setPositionX(clouds->convertToNodeSpace(Vec2(winWidth, 0)).x + halfWidth);
    }
}

void QIRAGAMEShuiQiangView::update(float dt) {
    moveClouds();
    if (!playing) return;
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

void QIRAGAMEShuiQiangView::setClock(float seconds) {
    Node* clock = clockNode();
    if (Node* hours = find(clock, "shizhen")) hours->setRotation(seconds * HOUR_HAND_TURN / PLAY_SECONDS);
    if (Node* minutes = find(clock, "fenzhen")) minutes->setRotation(seconds * MINUTE_HAND_TURN / PLAY_SECONDS);
}

void QIRAGAMEShuiQiangView::stopPlay() {
    playing = false;
    clearEvent(true);
    HeadManager::getInstance()->removeClickHead();
    unscheduleUpdate();
    for (int tag = 1; tag <= FRIENDS; ++tag) {
        Node* friendNode = friendAt(tag);
        if (!friendNode) continue;
        friendNode->stopAllActions();
        friendNode->runAction(engine::FadeTo::create(FRIENDS_FADE_SECONDS, 0));
    }
    after(this, END_AFTER_FADE, [this] { game_end(); });
}

void QIRAGAMEShuiQiangView::startPlay() {
    DataManager::getInstance()->set_haibian_tishi(true);
    playing = true;
    canShoot = true;
    comeTimer = COME_EVERY;
}

void QIRAGAMEShuiQiangView::game_end() {
    canShoot = false;
    after(this, RESULT_AFTER, [this] {
        QIRAGAMEButterFlyEndView* result = QIRAGAMEButterFlyEndView::create();
        result->setCount(score);
        addSUINode(result, ADD_UI_POP);
    });
}

void QIRAGAMEShuiQiangView::showDialog(int line) {
    DuiHuaBubbles::showDialog(getUINode(), line, &DuiHuaBubbles::gameTextId);
}

void QIRAGAMEShuiQiangView::callback(const std::string& message) {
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

void QIRAGAMEShuiQiangView::afterPhoto() {
    if (Node* camera = find(getUINode(), CAMERA_BUTTON)) camera->setVisible(true);
    ButtonLayer::getInstance()->setNextVisible(true, false);
    if (Node* picker = find(getUINode(), FRIEND_PICKER)) picker->setVisible(true);
}
