/*
 * Takes a capture through PrintScreenManager, shows it scaled down inside a studio layout over a
 * backdrop, and hands the e-mail and gallery taps back to the manager, which does the writing. The
 * touch listener lives from onEnter to onExit, and the effect layer, hidden shortly after onRun,
 * is shown again in onExit. Closing plays one of two exits picked at random; both end in closed(),
 * which takes the view off the overlay and then sends a message to the current screen.
 */
#include "game/services/PrintScreenView.h"

#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/ParentalGate.h"
#include "game/services/PrintScreenManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float BACKDROP_FADE_SECONDS = 0.15f;
constexpr float TURN_DEGREES = -15;
constexpr float SHRINK = 0.8f;
constexpr float TURN_SECONDS = 0.25f;
constexpr float TURN_EASE_RATE = 3;
constexpr float TURN_PAUSE = 0.1f;
constexpr float LEAVE_SECONDS = 1;

using nodesteps::find;

} // namespace

PrintScreenView* PrintScreenView::create() { return engine::createAutoreleased<PrintScreenView>(); }

void PrintScreenView::onEnter() {
    // A listener that is still registered is kept, so entering twice does not register a second
    // one.
    if (!_touchListener || !_touchListener->isRegistered()) {
        _touchListener = makeTouchListener();
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener.get(),
                                                                                                 TOUCH_PRIORITY);
    }
    // The base view's entering would register a second listener, in scene-graph order; the
    // fixed-priority one stands in for it.
    Node::onEnter(); // NOLINT(bugprone-parent-virtual-call)
}

void PrintScreenView::onExit() {
    // Undoes the hiding scheduled in onRun, whichever way the view leaves the scene.
    if (EffectLayer* effects = EffectLayer::getInstance()) effects->setVisible(true);
    if (_touchListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    // Cleared so that the next onEnter makes and registers a new listener.
    _touchListener = nullptr;
    Node::onExit();
}

void PrintScreenView::onRun() {
    // The capture is taken first: the flash and this preview are not in it.
    PrintScreenManager* manager = PrintScreenManager::getInstance();
    engine::RenderTexture* capture = manager->printScreen();

    EffectManager::addPrintScreen();
    // The wait leaves the effect layer visible for the first 0.2 seconds, after the flash has been
    // started. The layer is looked up when the time comes, as it may be gone by then.
    runAction(engine::Sequence::create({engine::Delay::create(HIDE_EFFECTS_AFTER), engine::CallBack::create([] {
                                            if (EffectLayer* effects = EffectLayer::getInstance())
                                                effects->setVisible(false);
                                        })}));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* backdrop = engine::Sprite::create(BACKDROP_PICTURE);
    backdrop->setName(BACKDROP);
    backdrop->setPosition(win.width / 2, win.height / 2);
    backdrop->setScale(ScreenScale::bigScale(ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT));
    addChild(backdrop);
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_FULL,
                                                    ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);

    Node* slot = find(layout, PICTURE_SLOT);
    Node* area = find(layout, PICTURE_AREA);
    // Without a capture, slot or area the preview still opens, just with no picture in it. The
    // window's sides are divisors below, so they have to be above zero.
    if (capture && slot && area && win.width > 0 && win.height > 0) {
        // A sprite of its own, so the next capture's redraw does not move this preview's picture.
        engine::Sprite* picture = engine::Sprite::createWithTexture(capture->getTexture());
        if (picture) {
            const engine::Size slotSize = slot->getContentSize();
            picture->setPosition(slotSize.width / 2, slotSize.height / 2);
            const engine::Size core = area->getContentSize();
            // The capture is as large as the window, so each axis is scaled by the area's scaled
            // side over the window's: an area 800 wide at scale 0.5 in a window 1000 wide gives
            // 0.4. The axes are worked out separately, so the picture fills the area even if the
            // proportions differ.
            picture->setScaleX(core.width * area->getScaleX() / win.width);
            picture->setScaleY(core.height * area->getScaleY() / win.height);
            slot->addChild(picture);
        }
    }
    const float sx = layout->getScaleX();
    const float sy = layout->getScaleY();
    for (const char* name : {CLOSE, EMAIL, GALLERY}) {
        Node* button = find(layout, name);
        if (!button || sx <= 0 || sy <= 0) continue;
        // The layout may be stretched unevenly, which would distort the buttons. The larger axis
        // is brought down to the smaller: with sx 1.5 and sy 1.2 the button gets a scaleX of 0.8,
        // and 1.5 times 0.8 is 1.2 on both axes. This replaces the button's own scale on that
        // axis.
        if (sx > sy)
            button->setScaleX(sy / sx);
        else
            button->setScaleY(sx / sy);
    }
}

bool PrintScreenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    Node* layout = getUINode();
    if (!layout) return true;
    for (const char* name : {CLOSE, EMAIL, GALLERY}) {
        Node* button = find(layout, name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void PrintScreenView::onTouchEnded(engine::Touch*, engine::Event*) {
    Node* button = getClickNode();
    setClickNode(nullptr);
    if (!button) return;
    PrintScreenManager* manager = PrintScreenManager::getInstance();
    // E-mail has to pass the parental gate first; saving to the gallery starts at once.
    if (button->getName() == EMAIL)
        ParentalGate::ask(this, [manager] { manager->sendEmailPrintScreen(); });
    else if (button->getName() == GALLERY)
        manager->savePrintScreen();
    else if (button->getName() == CLOSE)
        close();
}

void PrintScreenView::close() {
    Node* layout = getUINode();
    // Once on its way out, by either exit, further taps on close do nothing.
    if (!layout || leaving || layout->getRotation() != 0) return;
    // Set before the actions start, because the exit without a turn leaves the rotation at zero
    // throughout.
    leaving = true;
    if (Node* backdrop = getChildByName(BACKDROP))
        backdrop->runAction(engine::FadeTo::create(BACKDROP_FADE_SECONDS, 0));
    const float width = engine::Director::getInstance()->getWinSize().width;
    auto playLeaving = engine::CallBack::create([] { SoundManager::getInstance()->playAddTool(); });
    auto done = engine::CallBack::create([this] { closed(); });
    // An odd number turns and shrinks the layout, pauses, then slides it off, 1.35 seconds in all;
    // an even one slides it off in 1 second. The sound starts with the slide in both.
    if (GameRandom::next() % 2 == 1) {
        layout->runAction(engine::Sequence::create({
            engine::EaseOut::create(engine::Spawn::create({engine::RotateBy::create(TURN_SECONDS, TURN_DEGREES),
                                                           engine::ScaleBy::create(TURN_SECONDS, SHRINK)}),
                                    TURN_EASE_RATE),
            engine::Delay::create(TURN_PAUSE),
            playLeaving,
            engine::MoveBy::create(LEAVE_SECONDS, Vec2(width, 0)),
            done,
        }));
    } else {
        layout->runAction(engine::Sequence::create({
            playLeaving,
            engine::EaseBackIn::create(engine::MoveBy::create(LEAVE_SECONDS, Vec2(width, 0))),
            done,
        }));
    }
}

void PrintScreenView::closed() {
    // Removal from the overlay may drop the last reference to this view, so one is held until the
    // method returns.
    engine::RefPtr<Node> self(this);
    if (UiLayer* overlay = UiLayer::getInstance()) overlay->removeHideBannerUI(this);
    // Sent after the removal, so the screen's handler runs with the preview already taken down. A
    // main UI node that is not a BaseView gets no message.
    if (MainLayer* main = MainLayer::getInstance())
        if (auto* screen = dynamic_cast<BaseView*>(main->getUINode())) screen->callback(std::string(CLOSED_MESSAGE));
}

} // namespace partysalon
