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
const char* const CURTAIN_PICTURE = "loader/loading.png";
constexpr float PICTURE_FADE_IN_SECONDS = 0.3f;
constexpr engine::GridSize CLEAR_TILES{8, 8};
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
        engine::Sprite* picture = engine::Sprite::create(CURTAIN_PICTURE);
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setScale(ScreenScale::bigScale());
        picture->setOpacity(0);
        picture->runAction(engine::FadeTo::create(PICTURE_FADE_IN_SECONDS, 255));
        addChild(picture);
    }
}

void LoadingView::onClear() {
    runAction(engine::GridTileFadeOut::create(CLEAR_SECONDS, CLEAR_TILES));
    runAction(engine::Sequence::create({engine::Delay::create(CLEAR_SECONDS), engine::RemoveSelf::create()}));
}

} // namespace partysalon
