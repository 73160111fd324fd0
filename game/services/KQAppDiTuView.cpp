/*
 * Shows the map badge, refills it at random and turns a tap on its first slot into an opened link.
 * A touch is taken only on that slot while it is visible; moves and release then go through
 * KQAppBaseView's slot press, which gives back the app id or 0. An id other than 0 is passed to
 * KQAppManager by way of ParentalGate.
 */
#include "game/services/KQAppDiTuView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppManager.h"
#include "game/services/ParentalGate.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"

namespace partysalon {

namespace {
const char* const LAYOUT = "kqad/kqad_shuping/kqad_app_ditu.csb";
const char* const GRID = "app";
constexpr float DESIGN_HEIGHT = 1024;
} // namespace

KQAppDiTuView* KQAppDiTuView::create() { return engine::createAutoreleased<KQAppDiTuView>(); }

engine::Node* KQAppDiTuView::grid() { return getUINode() ? getUINode()->getChildByName(GRID) : nullptr; }

// Null while the layout, the grid or its children are missing, which onTouchBegan takes as no hit.
engine::Node* KQAppDiTuView::firstSlot() {
    engine::Node* app = grid();
    return app && !app->getChildren().empty() ? app->getChildren().front() : nullptr;
}

void KQAppDiTuView::onRun() {
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_LEFT_BOTTOM, SCALETYPE::SCALE_NONE,
                                                            ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    engine::Node* app = grid();
    if (!app) return;
    addApp(app, true, 0);
    // The wait comes first because the grid was filled just above. The grid is looked up anew each
    // round, and addApp ignores a null one.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Delay::create(REFILL_SECONDS), engine::CallBack::create([this] { addApp(grid(), true, 0); })})));
    EffectManager::playShake(app);
}

bool KQAppDiTuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* slot = firstSlot();
    if (!slot || !slot->isVisible() || !getIsClickNode(slot, touch->getLocation())) return false;
    setClickNode(grid());
    // The app it shows now: a refill while the finger is down makes the tap count for nothing.
    pressSlot(touch, slot);
    return true;
}

void KQAppDiTuView::onTouchMoved(engine::Touch* touch, engine::Event*) { followSlotPress(touch); }

void KQAppDiTuView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // A cancelled touch has already cleared the node.
    if (!getClickNode()) return;
    setClickNode(nullptr);
    const int app = releaseSlotPress(touch);
    if (!app) return;
    SoundManager::getInstance()->playClickToolDouDou();
    // The id is captured by value, so a refill while the gate is up does not change which app
    // opens.
    ParentalGate::ask(this, [app] { KQAppManager::getInstance()->clickApp(app); });
}

} // namespace partysalon
