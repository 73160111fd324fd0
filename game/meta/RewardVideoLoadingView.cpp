/*
 * Puts an endlessly turning spinner in the middle of the window, over the grey layer. Nothing here
 * ends the popup: it has no timer and no closing touch, so whoever added it must remove it.
 */
#include "game/meta/RewardVideoLoadingView.h"

#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

namespace {

constexpr float HALF_TURN_SECONDS = 1.0f;
// The spinner is sized against the older, shorter design.
constexpr float SPINNER_DESIGN_HEIGHT = 1024;

} // namespace

RewardVideoLoadingView* RewardVideoLoadingView::create() {
    return engine::createAutoreleased<RewardVideoLoadingView>();
}

void RewardVideoLoadingView::onRun() {
    addGrayLayer();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* spinner = engine::Sprite::create(SPINNER);
    spinner->setName(SPINNER_NAME);
    spinner->setPosition(win.width / 2, win.height / 2);
    spinner->setScale(ScreenScale::bigScale(ScreenScale::DESIGN_WIDTH, SPINNER_DESIGN_HEIGHT));
    // One turn takes two seconds, 0 to 180 and then 180 to 360. The callback sets the angle back
    // to 0, so the next round again starts below its first target of 180.
    spinner->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(HALF_TURN_SECONDS, 180),
        engine::RotateTo::create(HALF_TURN_SECONDS, 360),
        engine::CallBack::create([spinner] { spinner->setRotation(0); }),
    })));
    addChild(spinner);
}

bool RewardVideoLoadingView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

} // namespace partysalon
