#include "game/app/LoadingView.h"

#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/GridTileFadeOut.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

using engine::Director;

namespace {
constexpr float PICTURE_FADE_IN_SECONDS = 0.3f;
constexpr engine::GridSize CLEAR_TILES{8, 8};
// The sweep's front runs from corner to corner, and the far corner holds only a few tiles: at an
// even pace those few stand alone, scattered pieces of the curtain over an opened screen, for the
// last third of the run. Starting slowly and speeding up spends the time while the curtain is
// still whole and crosses the far corner quickly.
constexpr float CLEAR_SWEEP_EASE = 2;
const char* const WAITING_PICTURE = "kqad/loading.png";
constexpr float WAITING_TURN_SECONDS = 1.0f;
// Below the curtain's picture, where a finger would not hide it.
constexpr float WAITING_HEIGHT_SHARE = 0.18f;
} // namespace

LoadingView* LoadingView::create() { return engine::createAutoreleased<LoadingView>(); }

void LoadingView::onEnter() {
    NodeGrid::onEnter();
    if (!_touchListener) {
        // Nothing under the curtain may be touched while the screens are swapped.
        _touchListener = engine::TouchListener::create();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(),
                                                                                              this);
        const engine::Size win = Director::getInstance()->getWinSize();
        engine::Sprite* picture = engine::Sprite::create(PICTURE);
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setScale(ScreenScale::bigScale());
        picture->setOpacity(0);
        picture->runAction(engine::FadeTo::create(PICTURE_FADE_IN_SECONDS, 255));
        addChild(picture);
    }
}

void LoadingView::onClear() {
    runAction(engine::EaseIn::create(engine::GridTileFadeOut::create(CLEAR_SECONDS, CLEAR_TILES), CLEAR_SWEEP_EASE));
    runAction(engine::Sequence::create({engine::Delay::create(CLEAR_SECONDS), engine::RemoveSelf::create()}));
}

void LoadingView::showWaiting(bool waiting) {
    engine::Node* ring = getChildByName(WAITING_NAME);
    if (waiting && !ring) {
        const engine::Size win = Director::getInstance()->getWinSize();
        engine::Sprite* picture = engine::Sprite::create(WAITING_PICTURE);
        picture->setName(WAITING_NAME);
        picture->setPosition(win.width / 2, win.height * WAITING_HEIGHT_SHARE);
        picture->setScale(ScreenScale::smallScale());
        picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(WAITING_TURN_SECONDS, 360)));
        addChild(picture);
    } else if (!waiting && ring) {
        ring->removeFromParent();
    }
}

} // namespace partysalon
