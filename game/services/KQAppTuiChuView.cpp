/*
 * Builds a popup from a studio layout over a grey layer, swaps in other pictures unless the locale
 * is Chinese, and has the base class fill the slots with apps. A touch is remembered through the
 * click node when it begins and acted on only when it ends, so beginning and end must agree before
 * anything happens. Opacity is the shared gate: both handlers do nothing until it is back at its
 * resting value. A chosen app goes through the parental gate before the manager opens its link.
 */
#include "game/services/KQAppTuiChuView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/KQAppView.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

using engine::Director;

namespace {

constexpr float DESIGN_HEIGHT = 1024;
// Touches count only once the slide has come to rest.
constexpr int RESTING_OPACITY = 255;
const char* const CHINESE_LOCALE = "zh-CN";

// Pairs a child of the frame, found by name, with the texture it gets outside the Chinese locale.
struct Picture {
    const char* node;
    const char* file;
};
// The layout's own pictures are the Chinese ones.
const Picture OTHER_LANGUAGE_PICTURES[] = {{KQAppTuiChuView::QUIT, "kqad/kqad_shuping/tuichu/tuichu1.png"},
                                           {KQAppTuiChuView::MORE_GAMES, "kqad/kqad_shuping/tuichu/tuijian1.png"}};
const char* const OTHER_LANGUAGE_FRAME = "kqad/kqad_shuping/tuichu/kuang2.png";

} // namespace

KQAppTuiChuView* KQAppTuiChuView::create() { return engine::createAutoreleased<KQAppTuiChuView>(); }

// Null until onRun has set the UI node, or when the layout lacks the frame. FRAME and QUIT are the
// same string; they do not clash because the frame is looked up among the layout's children and
// the quit button among the frame's.
engine::Node* KQAppTuiChuView::frame() { return getUINode() ? getUINode()->getChildByName(FRAME) : nullptr; }

void KQAppTuiChuView::onEnter() {
    hideBannerWhileShown();
    KQAppBaseView::onEnter();
}

void KQAppTuiChuView::onExit() {
    bringBannerBack();
    KQAppBaseView::onExit();
}

void KQAppTuiChuView::onRun() {
    addGrayLayer();
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL,
                                                            ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    engine::Node* box = frame();
    // In the Chinese locale nothing is replaced. A node that is missing or is no sprite is skipped
    // and keeps what it has.
    if (box && KQAppManager::getInstance()->getCountry() != CHINESE_LOCALE) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(box)) sprite->setTexture(OTHER_LANGUAGE_FRAME);
        for (const Picture& picture : OTHER_LANGUAGE_PICTURES)
            if (auto* sprite = dynamic_cast<engine::Sprite*>(box->getChildByName(picture.node)))
                sprite->setTexture(picture.file);
    }
    // The last argument is the index of the first app to show, so the popup starts at the head of
    // the catalogue.
    if (box) addApp(box->getChildByName(GRID), true, 0);

    slideIn(SLIDE_SECONDS);
}

void KQAppTuiChuView::exit() { slideOut(SLIDE_SECONDS); }

// Finds the visible slot under a point, testing the slot itself first and then its parts, since a
// part may be hit where the slot is not. Null means the touch fell beside every slot.
engine::Node* KQAppTuiChuView::slotAt(const engine::Vec2& p) {
    engine::Node* grid = nodesteps::find(frame(), GRID);
    if (!grid) return nullptr;
    for (engine::Node* slot : grid->getChildren()) {
        if (!slot->isVisible()) continue;
        if (getIsClickNode(slot, p)) return slot;
        for (engine::Node* part : slot->getChildren())
            if (getIsClickNode(part, p)) return slot;
    }
    return nullptr;
}

bool KQAppTuiChuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Cleared before the opacity check, so that a touch begun during a slide cannot end on a
    // button left over from an earlier one.
    setClickNode(nullptr);
    // The popup is modal: every touch stops here, also while it slides.
    if (getOpacity() != RESTING_OPACITY) return true;
    const engine::Vec2 p = touch->getLocation();
    engine::Node* box = frame();
    // The buttons are tried before the slots, so a button wins where the two overlap.
    for (const char* name : {QUIT, MORE_GAMES, CLOSE}) {
        engine::Node* button = box ? box->getChildByName(name) : nullptr;
        if (button && getIsClickNode(button, p)) {
            setClickNode(button);
            return true;
        }
    }
    engine::Node* slot = slotAt(p);
    pressSlot(touch, slot);
    setClickNode(slot);
    return true;
}

void KQAppTuiChuView::onTouchMoved(engine::Touch* touch, engine::Event*) { followSlotPress(touch); }

void KQAppTuiChuView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* pressed = getClickNode();
    setClickNode(nullptr);
    // Checked again because the popup may have started to slide between the press and the release.
    if (!pressed || getOpacity() != RESTING_OPACITY) return;
    const std::string& name = pressed->getName();
    // The parent is compared as well as the name: a slot hangs under the grid, not the frame, so
    // its name can never make it pass for a button.
    const bool button = pressed->getParent() == frame() && (name == CLOSE || name == MORE_GAMES || name == QUIT);
    if (!button) {
        // Catalogue ids count from 1, which leaves 0 free to say that this release chose no app.
        const int app = releaseSlotPress(touch);
        if (!app) return;
        SoundManager::getInstance()->playClickToolDouDou();
        ParentalGate::ask(this, [app] { KQAppManager::getInstance()->clickApp(app); });
        return;
    }
    // A finger that slides off a button has not chosen it, above all not to quit.
    if (!getIsClickNode(pressed, touch->getLocation())) return;
    SoundManager::getInstance()->playClickToolDouDou();
    if (name == CLOSE) {
        EffectManager::playToFlatToInit(pressed, 1, 1);
        exit();
    } else if (name == MORE_GAMES) {
        KQAppView::open();
    } else {
        quit();
    }
}

// The flag is never reset, so further taps before the queue runs do not post a second end.
void KQAppTuiChuView::quit() {
    if (_quitting) return;
    _quitting = true;
    // Ended from inside this touch handler, the director would free the scene, and this view
    // with it, while the dispatcher is still calling the view; the next step of the main loop's
    // queue comes right after the touches, outside every node.
    engine::MainThreadQueue::getInstance()->post([] { Director::getInstance()->end(); });
}

} // namespace partysalon
