/*
 * Starts ready-made engine actions on the nodes passed in and keeps no handle to them, so an
 * effect is stopped through its node. The flash and the black fade build their own sprite on the
 * effect layer and remove it when their sequence ends. Callbacks hold bare node pointers, but each
 * runs in the action queue of the node it holds. Blink and balloon pauses draw from the shared
 * generator, so an added or dropped draw shifts later picks.
 */
#include "game/effects/EffectManager.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/SoundManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float POP_SECONDS = 0.5f;

constexpr int BALLOON_PAUSES = 10;
constexpr float BALLOON_PAUSE_STEP = 0.1f;
constexpr float BALLOON_RISE = 50;
constexpr float BALLOON_SECONDS = 3;

// Squash wide, stretch tall, settle: a tenth of a second each.
constexpr float PRESS_STEP_SECONDS = 0.1f;
constexpr float SQUASH_X = 1.1f;
constexpr float SQUASH_Y = 0.7f;
constexpr float STRETCH_X = 0.9f;
constexpr float STRETCH_Y = 1.1f;

constexpr float SHAKE_DEGREES = 15;
constexpr float SHAKE_HALF_SECONDS = 0.5f;

// Full-screen overlays cover the effects and the hands, level with the loading curtain.
constexpr int OVERLAY_Z_ORDER = 200;
constexpr uint8_t OPAQUE = 255;

const char* const FLASH_SOUND = "printscreen/xiangji.mp3";
const char* const FLASH_PICTURE = "printscreen/effect.png";
constexpr uint8_t FLASH_DIM = 100;
constexpr uint8_t FLASH_BRIGHT = OPAQUE;
constexpr float FLASH_STEP_SECONDS = 0.05f;

const char* const BLACK_PICTURE = "hei.png";
constexpr float FADE_SECONDS = 0.5f;
constexpr float BLACK_HOLD_SECONDS = 1.0f;

// The eyes stay open 2.5, 2.6 or 2.7 s between blinks of a tenth of a second.
constexpr float BLINK_BASE_PAUSE = 2.5f;
constexpr int BLINK_PAUSE_CHOICES = 3;
constexpr float BLINK_PAUSE_STEP = 0.1f;
constexpr float BLINK_SECONDS = 0.1f;

constexpr float SLIDE_EASE_RATE = 5;

constexpr float BAR_STEP_SECONDS = 0.1f;
constexpr float BAR_MIN = 0;
constexpr float BAR_MAX = 100;
// Durations are meant in tenths; float division must not lose a step (0.3 / 0.1 < 3).
constexpr float STEP_COUNT_SLACK = 1e-3f;
// Far beyond any fill a screen shows; keeps the step count a number.
constexpr float BAR_LONGEST_SECONDS = 3600;

engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// The screen in design units: how far a character travels to leave it.
engine::Size screenSize() {
    // Dividing turns window units into design units: a window 1000 wide at scale 0.5 gives a
    // travel of 2000.
    const float scale = ScreenScale::smallScale();
    const engine::Size win = winSize();
    return engine::Size(win.width / scale, win.height / scale);
}

// The way out for a direction; zero for a value that is no direction.
Vec2 exitVector(ENTER_DIRECTOR direction) {
    const engine::Size S = screenSize();
    switch (direction) {
    case ENTER_DIRECTOR::ENTER_LEFT: return Vec2(-S.width, 0);
    case ENTER_DIRECTOR::ENTER_RIGHT: return Vec2(S.width, 0);
    case ENTER_DIRECTOR::ENTER_TOP: return Vec2(0, S.height);
    case ENTER_DIRECTOR::ENTER_BOTTOM: return Vec2(0, -S.height);
    }
    return Vec2();
}

bool isDirection(ENTER_DIRECTOR direction) {
    return direction == ENTER_DIRECTOR::ENTER_LEFT || direction == ENTER_DIRECTOR::ENTER_RIGHT ||
        direction == ENTER_DIRECTOR::ENTER_TOP || direction == ENTER_DIRECTOR::ENTER_BOTTOM;
}

// A picture over the whole window on the effect layer.
engine::Sprite* fullScreenOverlay(const char* picture, uint8_t opacity) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    // The two axes stretch separately: a 200 by 250 picture in a 1000 by 500 window gets scales 5
    // and 2, so proportions are not kept.
    const engine::Size win = winSize();
    const engine::Size size = sprite->getContentSize();
    sprite->setPosition(win.width / 2, win.height / 2);
    // A missing picture has no size to stretch.
    if (size.width > 0 && size.height > 0) sprite->setScale(win.width / size.width, win.height / size.height);
    sprite->setOpacity(opacity);
    EffectLayer::getInstance()->addChild(sprite, OVERLAY_Z_ORDER);
    return sprite;
}

} // namespace

void EffectManager::playBySmallToBig(Node* node, float sx, float sy) {
    node->setScale(0);
    node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(POP_SECONDS, sx, sy)));
}

void EffectManager::playByBigToSmall(Node* node, float sx, float sy) {
    // The shrink begins at the node's current scale, so that is set first; the node stays in the
    // tree at scale zero.
    node->setScale(sx, sy);
    node->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(POP_SECONDS, 0)));
}

void EffectManager::playToFlatToInit(Node* node, float sx, float sy) {
    // This also ends a wobble, blink or delayed callback on the same node. The resting scale is
    // passed in because a node caught in mid-squash would report a distorted one. At rest scale 1
    // the steps are 1.1 by 0.7, 0.9 by 1.1, then 1 by 1.
    node->stopAllActions();
    node->runAction(engine::Sequence::create({
        engine::ScaleTo::create(PRESS_STEP_SECONDS, sx * SQUASH_X, sy * SQUASH_Y),
        engine::ScaleTo::create(PRESS_STEP_SECONDS, sx * STRETCH_X, sy * STRETCH_Y),
        engine::ScaleTo::create(PRESS_STEP_SECONDS, sx, sy),
    }));
}

void EffectManager::playShake(Node* node) {
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(SHAKE_HALF_SECONDS, -SHAKE_DEGREES),
        engine::RotateTo::create(SHAKE_HALF_SECONDS, SHAKE_DEGREES),
    })));
}

void EffectManager::addPrintScreen() {
    SoundManager::getInstance()->playEffect(FLASH_SOUND);
    engine::Sprite* flash = fullScreenOverlay(FLASH_PICTURE, FLASH_DIM);
    flash->runAction(engine::Sequence::create({
        engine::FadeTo::create(FLASH_STEP_SECONDS, FLASH_BRIGHT),
        engine::FadeTo::create(FLASH_STEP_SECONDS, FLASH_DIM),
        engine::FadeTo::create(FLASH_STEP_SECONDS, FLASH_BRIGHT),
        engine::FadeTo::create(FLASH_STEP_SECONDS, FLASH_DIM),
        engine::RemoveSelf::create(),
    }));
}

Node* EffectManager::addZhuanChang() {
    // Starts transparent and removes itself 0.5 + 1 + 0.5 = 2 s later; a caller using the pointer
    // beyond that must hold its own reference.
    engine::Sprite* black = fullScreenOverlay(BLACK_PICTURE, 0);
    black->runAction(engine::Sequence::create({
        engine::FadeTo::create(FADE_SECONDS, OPAQUE),
        engine::Delay::create(BLACK_HOLD_SECONDS),
        engine::FadeTo::create(FADE_SECONDS, 0),
        engine::RemoveSelf::create(),
    }));
    return black;
}

void EffectManager::addZhaYan(Node* node) {
    // A draw of 7 leaves remainder 1, a pause of 2.6 s. The node is the closed lid: hidden through
    // the pause, shown for the blink.
    const float pause = BLINK_BASE_PAUSE + float(GameRandom::next() % BLINK_PAUSE_CHOICES) * BLINK_PAUSE_STEP;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Hide::create(),
        engine::Delay::create(pause),
        engine::Show::create(),
        engine::Delay::create(BLINK_SECONDS),
    })));
}

void EffectManager::EnterRole(Node* node, ENTER_DIRECTOR direction, float duration) {
    node->setVisible(true);
    if (!isDirection(direction)) return;
    const Vec2 away = exitVector(direction);
    // Jumping out and moving by the exact opposite ends where it began: from (100, 50) with a
    // screen 2000 wide, ENTER_LEFT starts at (-1900, 50). The present position counts as home, so
    // the node must not be in the middle of another slide.
    node->setPosition(node->getPosition() + away);
    node->runAction(engine::EaseOut::create(engine::MoveBy::create(duration, -away), SLIDE_EASE_RATE));
}

void EffectManager::OutRole(Node* node, ENTER_DIRECTOR direction, float duration) {
    node->setVisible(true);
    if (!isDirection(direction)) return;
    const Vec2 away = exitVector(direction);
    // Putting the node back and hiding it share one callback, so no frame shows it at home again.
    // EnterRole can then start from the same place.
    node->runAction(engine::Sequence::create({
        engine::EaseIn::create(engine::MoveBy::create(duration, away), SLIDE_EASE_RATE),
        engine::CallBack::create([node, away] {
            node->setPosition(node->getPosition() - away);
            node->setVisible(false);
        }),
    }));
}

void EffectManager::bobBalloons(Node* balloons) {
    for (Node* balloon : balloons->getChildren()) {
        // The pause stands outside the endless loop, so it shifts a balloon's phase once and does
        // not lengthen its six-second cycle. An endless action cannot be a step of a sequence, so
        // a callback starts it.
        balloon->runAction(engine::Sequence::create({
            engine::Delay::create(float(GameRandom::next() % BALLOON_PAUSES) * BALLOON_PAUSE_STEP),
            engine::CallBack::create([balloon] {
                balloon->runAction(engine::RepeatForever::create(engine::Sequence::create({
                    engine::MoveBy::create(BALLOON_SECONDS, Vec2(0, BALLOON_RISE)),
                    engine::MoveBy::create(BALLOON_SECONDS, Vec2(0, -BALLOON_RISE)),
                })));
            }),
        }));
    }
}

// The negated comparison also catches NaN, since any ordering test with NaN is false; isfinite
// then catches infinity.
void EffectManager::percentTo(engine::LoadingBar* bar, float target, float duration) {
    // Too short to step, or not a time at all: the bar jumps to the target.
    if (!(duration >= BAR_STEP_SECONDS) || !std::isfinite(duration)) {
        bar->setPercent(target);
        return;
    }
    // The duration is at least 0.1 here, so there is at least one step and the division below
    // never meets zero. A remainder is dropped: 0.25 s gives 2 steps. The cap allows 36000 at
    // most.
    const unsigned steps = unsigned(std::min(duration, BAR_LONGEST_SECONDS) / BAR_STEP_SECONDS + STEP_COUNT_SLACK);
    // From 20 to 80 in 0.3 s makes 3 steps of 20. The callback comes before the delay, so 40, 60
    // and 80 appear at about 0, 0.1 and 0.2 s. Each step adds to the bar's current value, so
    // another setPercent meanwhile shifts the end.
    const float step = (target - bar->getPercent()) / float(steps);
    bar->runAction(engine::Repeat::create(engine::Sequence::create({
                                              engine::CallBack::create([bar, step] {
                                                  bar->setPercent(
                                                      std::clamp(bar->getPercent() + step, BAR_MIN, BAR_MAX));
                                              }),
                                              engine::Delay::create(BAR_STEP_SECONDS),
                                          }),
                                          steps));
}

} // namespace partysalon
