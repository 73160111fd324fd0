/*
 * Runs the home screen's app corner: a grid that unfolds and wiggles, lights that chase round a
 * button, and the touches on both. onRun loads the layout first, since part looks its nodes up by
 * name in it, then starts the grid and the lights as separate repeating actions. A touch settles
 * on the button or on a slot in onTouchBegan, and the click node carries that choice to
 * onTouchEnded, which opens the full list or asks ParentalGate before the app's link.
 */
#include "game/services/KQAppHomeView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/KQAppView.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace partysalon {

using engine::Node;

namespace {

const char* const LAYOUT = "kqad/kqad_shuping/kqad_app_home.csb";
const char* const GRID = "app";
constexpr float DESIGN_HEIGHT = 1024;
constexpr int LIGHT_COUNT = 4;

struct Turn {
    float seconds;
    float degrees;
};
// The angles are absolute and the last is 0, so a slot ends upright. The whole wiggle takes 0.1 +
// 0.3 + 0.3 + 0.1 = 0.8 seconds.
constexpr Turn WIGGLE[] = {{0.1f, 10}, {0.3f, -10}, {0.3f, 10}, {0.1f, 0}};

} // namespace

KQAppHomeView* KQAppHomeView::create() { return engine::createAutoreleased<KQAppHomeView>(); }

Node* KQAppHomeView::part(const char* name) const { return nodesteps::find(UINode, name); }

void KQAppHomeView::onRun() {
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_LEFT_BOTTOM, SCALETYPE::SCALE_SMALL,
                                                    ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    // Only "zh-CN" changes the picture; "zh-TW" keeps the one from the layout.
    if (KQAppManager::getInstance()->getCountry() == "zh-CN")
        if (auto* button = dynamic_cast<engine::Sprite*>(part(BUTTON))) button->setTexture(CHINESE_BUTTON);
    if (Node* grid = part(GRID)) {
        addApp(grid, true, 0);
        unfoldGrid();
    }
    runLights();
}

// Needs the grid to exist, which onRun checks before calling. The first wiggle comes as the
// unfolding ends, 1.5 + 0.3 = 1.8 seconds after the start.
void KQAppHomeView::unfoldGrid() {
    Node* grid = part(GRID);
    grid->setScaleY(0);
    float wiggleSeconds = 0;
    for (const Turn& turn : WIGGLE) wiggleSeconds += turn.seconds;
    // The x scale serves as the target for both axes, because the y scale has just been set to 0
    // and no longer tells the size from the layout.
    grid->runAction(engine::Sequence::create({
        engine::Delay::create(UNFOLD_DELAY),
        engine::ScaleTo::create(UNFOLD_SECONDS, grid->getScaleX(), grid->getScaleX()),
        engine::CallBack::create([this, wiggleSeconds] {
            // The delay covers the wiggle itself plus the rest, 0.8 + 1 = 1.8 seconds a round, so
            // one slot is upright again before the next is drawn.
            runAction(engine::RepeatForever::create(engine::Sequence::create({
                engine::CallBack::create([this] { wiggleOneSlot(); }),
                engine::Delay::create(wiggleSeconds + WIGGLE_REST_SECONDS),
            })));
        }),
    }));
}

// Only a slot that shows an app: a grid still waiting for the catalogue draws nothing, so the
// game's other random choices stay as they were.
void KQAppHomeView::wiggleOneSlot() {
    Node* grid = part(GRID);
    if (!grid) return;
    std::vector<Node*> shown;
    for (Node* slot : grid->getChildren())
        if (slot->isVisible()) shown.push_back(slot);
    // Also keeps the remainder below from dividing by zero.
    if (shown.empty()) return;
    Node* slot = shown[size_t(GameRandom::next()) % shown.size()];
    std::vector<engine::FiniteTimeAction*> turns;
    for (const Turn& turn : WIGGLE) turns.push_back(engine::RotateTo::create(turn.seconds, turn.degrees));
    slot->runAction(engine::Sequence::create(turns));
}

void KQAppHomeView::runLights() {
    Node* lights = part(LIGHTS);
    if (!lights) return;
    // On the lights themselves: the button bar moves and turns this view with actions of its own.
    lights->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Delay::create(LIGHTS_STEP_SECONDS),
        engine::CallBack::create([this, lights] {
            // Counted at each step; children after the fourth are left as the layout has them.
            const int count = std::min(LIGHT_COUNT, int(lights->getChildren().size()));
            if (count == 0) return;
            // With four lights the first step shows light 1, then come 2, 3 and 0 again.
            _lit = (_lit + 1) % count;
            for (int i = 0; i < count; ++i) lights->getChildren().at(size_t(i))->setVisible(i == _lit);
        }),
    })));
}

Node* KQAppHomeView::buttonAt(const engine::Vec2& p) const {
    Node* button = part(BUTTON);
    return getIsClickNode(button, p) ? button : nullptr;
}

// A slot is hit through its children, so a point between them finds nothing.
Node* KQAppHomeView::slotAt(const engine::Vec2& p) const {
    Node* grid = part(GRID);
    if (!grid) return nullptr;
    for (Node* slot : grid->getChildren())
        for (Node* child : slot->getChildren())
            if (getIsClickNode(child, p)) return slot;
    return nullptr;
}

// The button is tried first and wins where it overlaps a slot.
bool KQAppHomeView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    Node* pressed = buttonAt(touch->getLocation());
    if (!pressed) {
        pressed = slotAt(touch->getLocation());
        // Called for a miss as well: the null slot clears what an earlier press may have left.
        pressSlot(touch, pressed);
    }
    setClickNode(pressed);
    return pressed != nullptr;
}

void KQAppHomeView::onTouchMoved(engine::Touch* touch, engine::Event*) { followSlotPress(touch); }

void KQAppHomeView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* pressed = getClickNode();
    if (!pressed) return;
    setClickNode(nullptr);
    if (pressed->getName() == BUTTON) {
        // The button asks only that the finger lifts on it; the tap distance that binds the slots
        // is not checked here.
        if (!getIsClickNode(pressed, touch->getLocation())) return;
        SoundManager::getInstance()->playClickToolDouDou();
        KQAppView::open();
        return;
    }
    // 0 when the finger travelled too far, left the slot, or the slot changed its app meanwhile.
    const int app = releaseSlotPress(touch);
    if (!app) return;
    SoundManager::getInstance()->playClickToolDouDou();
    ParentalGate::ask(this, [app] { KQAppManager::getInstance()->clickApp(app); });
}

} // namespace partysalon
