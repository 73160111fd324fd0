/*
 * Builds the gate's panel and runs its two steps: tapping the asked digits, counted in _tapped,
 * and then holding a button while its fill grows. ask stores the way out in _passed; passed runs
 * it and cancel drops it, and both take the gate off the scene. _finger names the one touch being
 * followed, and the pressed node is kept between its start and its end. openGate points to the
 * gate on screen, which is how a second ask is refused and the back key finds it.
 */
#include "game/services/ParentalGate.h"

#include "game/framework/ScreenScale.h"
#include "game/services/LanguageManager.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/state/GameRandom.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <utility>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

bool gateEnabled = true;
// Not an owner: set on entering, cleared on leaving and in the destructor.
ParentalGate* openGate = nullptr;

const char* const PANEL_PICTURE = "parentalgate/panel.png";
const char* const GROWN_UP_PICTURE = "parentalgate/grownup.png";
const char* const KEY_PICTURE = "parentalgate/key.png";
const char* const HOLD_PICTURE = "parentalgate/hold.png";
const char* const HOLD_FILL_PICTURE = "parentalgate/hold_fill.png";
const char* const CLOSE_PICTURE = "parentalgate/close.png";
const char* const TICK_PICTURE = "parentalgate/tick.png";
const char* const TICK = "gate_tick";

// Places on the panel, in its own points (600 × 980, from its lower-left corner).
constexpr float PANEL_MIDDLE_X = 300;
constexpr float GROWN_UP_Y = 905;
constexpr float TITLE_Y = 828;
constexpr float INSTRUCTION_Y = 755;
constexpr float WORDS_Y = 665;
constexpr float WORD_STEP = 180;
constexpr float FIRST_KEY_ROW_Y = 560;
constexpr float KEY_STEP = 116;
constexpr float HOLD_Y = 150;
constexpr Vec2 CLOSE_AT{560, 940};

constexpr float TITLE_SIZE = 40;
constexpr float INSTRUCTION_SIZE = 26;
constexpr float WORD_SIZE = 38;
constexpr float DIGIT_SIZE = 52;
const engine::Size TITLE_BOX{440, 56};
const engine::Size INSTRUCTION_BOX{540, 78};
const engine::Size WORD_BOX{170, 56};

const engine::Color4 INK{120, 40, 80, 255};
const engine::Color4 DONE_INK{60, 150, 90, 255};

// Keys carry the digits 1 to KEYS, the range drawDigits draws from, so every asked digit has a
// key.
constexpr int KEYS = 9;
constexpr int KEYS_PER_ROW = 3;
// The hold button is dim until the digits are tapped, and takes no finger before.
constexpr uint8_t HOLD_ASLEEP = 90;
constexpr uint8_t HOLD_AWAKE = 255;
constexpr uint8_t HOLD_FILL_OPACITY = 170;

// Can stay installed after the gate has closed: with none open it returns false and leaves the key
// alone.
bool takeBackKey() {
    if (!openGate) return false;
    openGate->cancel();
    return true;
}

engine::Text* addText(Node* parent, const std::string& text, float size, const engine::Size& box, const Vec2& at) {
    engine::Text* label = engine::Text::create(text, "", size);
    label->setTextColor(INK);
    label->setAlignment(engine::TextAlignment::CENTER);
    label->setFitBox(box, engine::TextFit::BOX);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// A child is placed in its parent's own points, so half the content size is the centre whatever
// the parent's scale.
Vec2 middleOf(const Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

} // namespace

ParentalGate* ParentalGate::create() { return engine::createAutoreleased<ParentalGate>(); }

void ParentalGate::setEnabled(bool enabled) { gateEnabled = enabled; }
bool ParentalGate::isEnabled() { return gateEnabled; }
ParentalGate* ParentalGate::current() { return openGate; }

void ParentalGate::ask(BaseView* owner, std::function<void()> passed) {
    if (!passed) return;
    // Tested before the owner and the scene: with the gate off, `passed` runs at once even when
    // either is missing.
    if (!gateEnabled) {
        passed();
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // A refused ask drops its callback; it is not queued.
    if (!owner || !scene || openGate) return;
    MainLayer::setBackKeyTaker(&takeBackKey);
    ParentalGate* gate = create();
    gate->setName(NAME);
    gate->_passed = std::move(passed);
    owner->leaveOn(scene, gate, Z_ORDER);
}

ParentalGate::~ParentalGate() {
    // Only its own pointer: destroying one gate must not hide another that is open.
    if (openGate == this) openGate = nullptr;
}

void ParentalGate::onEnter() {
    // A listener that is still registered is kept, so entering again does not add a second one.
    if (!_touchListener || !_touchListener->isRegistered()) {
        _touchListener = makeTouchListener();
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener.get(),
                                                                                                 TOUCH_PRIORITY);
    }
    openGate = this;
    // The base view's entering would register a second listener, in scene-graph order.
    Node::onEnter(); // NOLINT(bugprone-parent-virtual-call)
}

void ParentalGate::onExit() {
    // From here on a new ask is accepted, which passed relies on.
    if (openGate == this) openGate = nullptr;
    if (_touchListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener = nullptr;
    Node::onExit(); // NOLINT(bugprone-parent-virtual-call)
}

void ParentalGate::onRun() {
    addGrayLayer();
    // Before addPanel, because addTexts reads the three asked digits to choose their words.
    drawDigits();
    addPanel();
}

// Different digits, so that the words read as three separate taps.
void ParentalGate::drawDigits() {
    std::vector<int> left;
    for (int digit = 1; digit <= KEYS; ++digit) left.push_back(digit);
    while (int(_asked.size()) < ASKED_DIGITS) {
        // Draws without putting back. If next() gives 13 twice, 13 % 9 = 4 picks 5 from 1 to 9;
        // with 5 gone, 13 % 8 = 5 picks 7. Only three of nine are taken, so the divisor never
        // reaches zero.
        const size_t pick = size_t(GameRandom::next()) % left.size();
        _asked.push_back(left[pick]);
        left.erase(left.begin() + long(pick));
    }
}

void ParentalGate::addPanel() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* panel = engine::Sprite::create(PANEL_PICTURE);
    panel->setName(PANEL);
    panel->setPosition(win.width / 2, win.height / 2);
    // The texts, keys and buttons are children of the panel, so this one scale fits them all.
    panel->setScale(ScreenScale::smallScale());
    setUINode(panel);
    addChild(panel);
    if (engine::Sprite* grownUp = engine::Sprite::create(GROWN_UP_PICTURE)) {
        grownUp->setPosition(PANEL_MIDDLE_X, GROWN_UP_Y);
        panel->addChild(grownUp);
    }
    addTexts(panel);
    addKeys(panel);
    addHoldButton(panel);
    engine::Sprite* close = engine::Sprite::create(CLOSE_PICTURE);
    close->setName(CLOSE);
    close->setPosition(CLOSE_AT);
    panel->addChild(close);
}

void ParentalGate::addTexts(Node* panel) {
    const LanguageManager* texts = LanguageManager::getInstance();
    addText(panel, texts->getInfo(TITLE_TEXT), TITLE_SIZE, TITLE_BOX, {PANEL_MIDDLE_X, TITLE_Y});
    addText(panel, texts->getInfo(INSTRUCTION_TEXT), INSTRUCTION_SIZE, INSTRUCTION_BOX,
            {PANEL_MIDDLE_X, INSTRUCTION_Y});
    for (int i = 0; i < ASKED_DIGITS; ++i) {
        // Centres the words on the panel: 300 + 180 * (i - 1) gives 120, 300 and 480.
        const float x = PANEL_MIDDLE_X + WORD_STEP * (float(i) - float(ASKED_DIGITS - 1) / 2);
        engine::Text* word = addText(panel, texts->getInfo(DIGIT_TEXT_PREFIX + std::to_string(_asked[size_t(i)])),
                                     WORD_SIZE, WORD_BOX, {x, WORDS_Y});
        word->setName(WORD);
        // The tag is the place in the order, not the digit: keyTapped finds the word and its tick
        // by _tapped.
        word->setTag(i);
        if (engine::Sprite* tick = engine::Sprite::create(TICK_PICTURE)) {
            tick->setName(TICK);
            tick->setTag(i);
            // At the word box's upper right corner, 10 points in: the first tick is at x 120 + 85
            // - 10 = 195, y 665 + 28 = 693.
            tick->setPosition(x + WORD_BOX.width / 2 - 10, WORDS_Y + WORD_BOX.height / 2);
            tick->setVisible(false);
            panel->addChild(tick);
        }
    }
}

void ParentalGate::addKeys(Node* panel) {
    for (int digit = 1; digit <= KEYS; ++digit) {
        // Digit 6 falls in row 1, column 2, so its key is at x 300 + 116 = 416, y 560 - 116 = 444.
        // The middle column sits on the panel's centre line.
        const int row = (digit - 1) / KEYS_PER_ROW;
        const int column = (digit - 1) % KEYS_PER_ROW;
        engine::Sprite* key = engine::Sprite::create(KEY_PICTURE);
        key->setName(KEY);
        key->setTag(digit);
        key->setPosition(PANEL_MIDDLE_X + KEY_STEP * float(column - 1), FIRST_KEY_ROW_Y - KEY_STEP * float(row));
        engine::Text* label = engine::Text::create(std::to_string(digit), "", DIGIT_SIZE);
        label->setTextColor(INK);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(middleOf(key));
        key->addChild(label);
        panel->addChild(key);
    }
}

void ParentalGate::addHoldButton(Node* panel) {
    engine::Sprite* hold = engine::Sprite::create(HOLD_PICTURE);
    hold->setName(HOLD);
    hold->setPosition(PANEL_MIDDLE_X, HOLD_Y);
    hold->setOpacity(HOLD_ASLEEP);
    panel->addChild(hold);
    engine::Sprite* fill = engine::Sprite::create(HOLD_FILL_PICTURE);
    fill->setName(HOLD_FILL);
    fill->setPosition(middleOf(hold));
    fill->setOpacity(HOLD_FILL_OPACITY);
    // Empty until a hold starts; startHolding grows it to full size.
    fill->setScale(0);
    hold->addChild(fill);
}

// Looks only at the panel's direct children, so the fill has to be reached through the hold
// button. A negative tag accepts any; 0 is a real tag, that of the first word and tick.
Node* ParentalGate::part(const char* name, int tag) const {
    if (!UINode) return nullptr;
    for (Node* child : UINode->getChildren())
        if (child->getName() == name && (tag < 0 || child->getTag() == tag)) return child;
    return nullptr;
}

Node* ParentalGate::keyAt(const Vec2& p) const {
    for (Node* child : UINode->getChildren())
        if (child->getName() == KEY && getIsClickNode(child, p)) return child;
    return nullptr;
}

// One finger at a time: the others are taken from the screen under the gate and do nothing.
bool ParentalGate::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Claimed but not followed: a second finger neither presses anything nor disturbs a hold in
    // progress.
    if (_finger >= 0 || !UINode) return true;
    _finger = touch->getId();
    const Vec2 p = touch->getLocation();
    Node* pressed = nullptr;
    Node* hold = part(HOLD);
    if (getIsClickNode(part(CLOSE), p)) {
        pressed = part(CLOSE);
    } else if (Node* key = keyAt(p)) {
        pressed = key;
    } else if (getIsClickNode(hold, p)) {
        // Pressed too early, the button leaves `pressed` null, and lifting the finger does
        // nothing. The same goes for a press on an empty part of the panel.
        if (_tapped == ASKED_DIGITS) {
            pressed = hold;
            startHolding();
        }
    } else if (!getIsClickNode(UINode, p)) {
        // The gate itself stands for "beside the panel", a mark that no key or button can share.
        pressed = this;
    }
    setClickNode(pressed);
    return true;
}

void ParentalGate::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _finger || !_holding) return;
    // Slipping off empties the fill. Sliding back does not restart it; the button has to be
    // pressed again.
    if (!getIsClickNode(part(HOLD), touch->getLocation())) stopHolding();
}

void ParentalGate::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _finger) return;
    // The finger and the pressed node are cleared before anything is acted on, since a cancel
    // below may be the end of this gate.
    _finger = -1;
    Node* pressed = getClickNode();
    setClickNode(nullptr);
    // Still holding means the finger lifted before the time was up, so the progress is lost. A
    // full hold ends in passed, not here.
    if (_holding) {
        stopHolding();
        return;
    }
    if (!pressed) return;
    const Vec2 p = touch->getLocation();
    // Beside the panel: the child's way back to the game.
    if (pressed == this) {
        // A finger that slid from outside onto the panel does not close the gate.
        if (!getIsClickNode(UINode, p)) cancel();
        return;
    }
    if (!getIsClickNode(pressed, p)) return;
    SoundManager::getInstance()->playClickToolDouDou();
    if (pressed->getName() == CLOSE)
        cancel();
    else if (pressed->getName() == KEY)
        keyTapped(pressed->getTag());
}

// Frees the finger for the next touch and acts on nothing; tapped digits stay counted.
void ParentalGate::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _finger) return;
    _finger = -1;
    setClickNode(nullptr);
    stopHolding();
}

void ParentalGate::keyTapped(int digit) {
    // The first test also keeps the index in range: after three right taps _tapped is 3 and any
    // further key closes the gate. With 5, 7, 2 asked, tapping 5 and then 2 closes it, since 7 was
    // due.
    if (_tapped == ASKED_DIGITS || digit != _asked[size_t(_tapped)]) {
        cancel();
        return;
    }
    // Uses _tapped before it is raised, so the word just answered is the one marked.
    if (auto* word = dynamic_cast<engine::Text*>(part(WORD, _tapped))) word->setTextColor(DONE_INK);
    if (Node* tick = part(TICK, _tapped)) tick->setVisible(true);
    ++_tapped;
    if (_tapped == ASKED_DIGITS)
        if (Node* hold = part(HOLD)) hold->setOpacity(HOLD_AWAKE);
}

void ParentalGate::startHolding() {
    Node* fill = part(HOLD) ? part(HOLD)->getChildByName(HOLD_FILL) : nullptr;
    if (!fill) return;
    _holding = true;
    fill->stopAllActions();
    fill->setScale(0);
    // The time is measured by the fill's own actions: growth for HOLD_SECONDS, then the callback.
    // Stopping the fill's actions therefore also stops passed from being called.
    fill->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(HOLD_SECONDS, 1), engine::CallBack::create([this] { passed(); })}));
}

// Also called on a cancelled touch when nothing is held; it then just resets an empty fill.
void ParentalGate::stopHolding() {
    _holding = false;
    Node* fill = part(HOLD) ? part(HOLD)->getChildByName(HOLD_FILL) : nullptr;
    if (!fill) return;
    fill->stopAllActions();
    fill->setScale(0);
}

void ParentalGate::passed() {
    // Called from an action on the gate's own fill, and removal may drop the last other reference;
    // this one keeps the gate alive until the function ends.
    engine::RefPtr<Node> self(this);
    // Taken out first and run last, so the gate is off the scene before the way out opens and the
    // callback may ask for a new gate.
    std::function<void()> goOut = std::move(_passed);
    _passed = nullptr;
    removeFromParent();
    if (goOut) goOut();
}

// Removal may free the gate, so callers must return without touching its members.
void ParentalGate::cancel() {
    _passed = nullptr;
    removeFromParent();
}

} // namespace partysalon
