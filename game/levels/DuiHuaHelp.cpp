/*
 * Types one speech-bubble line into its text node, character by character. onRun takes the full
 * string out of the node, splits it into characters, empties the node and starts a repeating
 * action on the running scene. Each tick of that action calls updateStr, which writes a longer
 * prefix back until the line is complete, then raises the text's opacity and tells the current
 * screen. The counters, characters and text node belong to the single shared instance, so a new
 * onRun replaces the previous line's state.
 */
#include "game/levels/DuiHuaHelp.h"

#include "game/stage/MainLayer.h"
#include "game/framework/BaseView.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

DuiHuaHelp* instance = nullptr;

// The skip button waits for the bubble's pop-in, grows in, then breathes.
constexpr float SKIP_WAIT_SECONDS = 0.5f;
constexpr float SKIP_GROW_SECONDS = 0.5f;
constexpr float SKIP_PULSE_SECONDS = 0.75f;
constexpr float SKIP_PULSE = 1.05f;
// Lies just outside the sprite's lower right corner, so the button sits 5% of its own size in from
// the bubble's corner, to the left and up.
const Vec2 SKIP_ANCHOR(1.05f, -0.05f);

void setString(Node* textNode, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Text*>(textNode)) label->setString(text);
}

std::string stringOf(Node* textNode) {
    auto* label = dynamic_cast<engine::Text*>(textNode);
    return label ? label->getString() : std::string();
}

} // namespace

DuiHuaHelp* DuiHuaHelp::getInstance() {
    if (!instance) {
        engine::singletonMade("DuiHuaHelp");
        instance = new DuiHuaHelp();
    }
    return instance;
}

// Clearing the pointer makes a second call harmless.
void DuiHuaHelp::destroyInstance() {
    if (instance) instance->release();
    instance = nullptr;
}

// The string must be read before the node is emptied, and _charCount zeroed before parseUTF8,
// which adds to it.
void DuiHuaHelp::onRun(Node* textNode, bool showSkip) {
    if (!textNode) return;
    textNode->setOpacity(BUSY_OPACITY);
    _shownCount = 0;
    _charCount = 0;
    _textNode = textNode;
    _fullText = stringOf(textNode);
    _chars = parseUTF8(_fullText);
    setString(textNode, "");

    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        engine::Action* typing = scene->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::Delay::create(TICK_SECONDS), engine::CallBack::create([] { getInstance()->updateStr(); })})));
        typing->setTag(TYPING_ACTION_TAG);
    }
    addSkipButton(textNode, showSkip);
}

// Expects the text inside a bubble inside a root; the button joins the root, replacing the
// previous one there.
void DuiHuaHelp::addSkipButton(Node* textNode, bool visible) {
    Node* bubble = textNode->getParent();
    Node* root = bubble ? bubble->getParent() : nullptr;
    if (!root) return;
    if (Node* old = root->getChildByName(SKIP_NAME)) old->removeFromParentAndCleanup(true);
    engine::Sprite* skip = engine::Sprite::create(SKIP_PICTURE);
    root->addChild(skip);
    skip->setName(SKIP_NAME);
    skip->setAnchorPoint(SKIP_ANCHOR);
    const engine::Size size = bubble->getContentSize();
    const Vec2 anchor = bubble->getAnchorPoint();
    // The bubble's lower right corner: at x 300, 200 wide with anchor 0.5, it gives 300 + 200 *
    // 0.5 = 400.
    skip->setPosition(bubble->getPositionX() + size.width * (1 - anchor.x),
                      bubble->getPositionY() - size.height * anchor.y);
    skip->setScale(0);
    skip->runAction(engine::Sequence::create({
        engine::Delay::create(SKIP_WAIT_SECONDS),
        engine::ScaleTo::create(SKIP_GROW_SECONDS, 1),
        engine::CallBack::create([skip] {
            skip->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::ScaleBy::create(SKIP_PULSE_SECONDS, SKIP_PULSE),
                                          engine::ScaleBy::create(SKIP_PULSE_SECONDS, 1 / SKIP_PULSE)})));
        }),
    }));
    skip->setVisible(visible);
}

// A malformed byte is a character of its own, so it neither splits the characters after it
// nor swallows the rest of the line.
std::vector<std::string> DuiHuaHelp::parseUTF8(const std::string& s) {
    std::vector<std::string> characters = engine::utf8::characters(s);
    _charCount += int(characters.size());
    return characters;
}

// Joins characters from the last onRun's _chars, not from `s`, which is returned whole once `end`
// passes their count.
std::string DuiHuaHelp::subUTF8(const std::string& s, int start, int end) const {
    if (end > int(_chars.size())) return s;
    if (end < start) return "";
    std::string joined;
    for (int i = std::max(start, 0); i < end; ++i) joined += _chars[size_t(i)];
    return joined;
}

void DuiHuaHelp::updateStr() {
    if (!_textNode) return;
    // The count must pass the length, so three characters finish on the fifth tick: three
    // prefixes, the whole string once more, then this branch.
    if (_shownCount > _charCount) {
        _textNode->setOpacity(READY_OPACITY);
        if (auto* screen = dynamic_cast<BaseView*>(MainLayer::getInstance()->getUINode()))
            screen->callback(LINE_TYPED_MESSAGE);
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            scene->stopActionByTag(TYPING_ACTION_TAG);
        return;
    }
    ++_shownCount;
    setString(_textNode.get(), subUTF8(_fullText, 0, _shownCount));
    _textNode->setVisible(true);
}

} // namespace partysalon
