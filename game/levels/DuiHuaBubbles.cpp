/*
 * Opens and closes the spoken lines of a dialogue: a root under the UI node holds bubbles, and
 * each bubble holds texts whose tag is their line number. showDialog reveals the texts of one line
 * and hands them to DuiHuaHelp; closeOnTouch later closes what is showing. Opacity doubles as the
 * state between the two: a text or skip button answers a touch of its own only at READY_OPACITY.
 */
#include "game/levels/DuiHuaBubbles.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/framework/BaseView.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/services/LanguageManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

#include <vector>

namespace partysalon {

using engine::Node;

namespace {

Node* dialogueRoot(Node* uiNode) { return uiNode ? uiNode->getChildByName(DuiHuaBubbles::ROOT_NAME) : nullptr; }

bool isUsable(Node* node) { return node && node->getOpacity() == DuiHuaHelp::READY_OPACITY; }

bool onSkip(Node* skip, const engine::Vec2& touch) {
    return isUsable(skip) && skip->isVisible() && BaseView::getIsClickNode(skip, touch);
}

void closeBubble(Node* bubble, Node* text, Node* skip, bool skipped, Node* timer,
                 const DuiHuaBubbles::LineClosed& closed) {
    // The typing action is looked up on the running scene, not on the text, so hiding the bubble
    // would not stop it.
    if (skipped) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            scene->stopActionByTag(DuiHuaHelp::TYPING_ACTION_TAG);
    }
    if (skip) {
        skip->stopAllActions();
        // No longer at READY_OPACITY, so a second tap during the shrinking is not taken as another
        // skip.
        skip->setOpacity(DuiHuaHelp::BUSY_OPACITY);
        skip->runAction(engine::ScaleTo::create(DuiHuaBubbles::SKIP_SHRINK_SECONDS, 0));
    }
    text->setOpacity(DuiHuaHelp::BUSY_OPACITY);
    EffectManager::playByBigToSmall(bubble, 1, 1);
    SoundManager::getInstance()->playEffect(DuiHuaBubbles::CLOSE_SOUND);
    // Without a timer node the bubble still closes, but the callback is not called.
    if (!timer) return;
    // Holds the text until the callback has run, even if it leaves the scene during the delay.
    engine::RefPtr<Node> line(text);
    timer->runAction(engine::Sequence::create(
        {engine::Delay::create(DuiHuaBubbles::LINE_CLOSED_DELAY), engine::CallBack::create([line, closed] {
             if (closed) closed(line.get());
         })}));
}

} // namespace

// Bubble tag 2 and line tag 5 give "2_5".
std::string DuiHuaBubbles::gameTextId(int bubbleTag, int lineTag) {
    return std::to_string(bubbleTag) + "_" + std::to_string(lineTag);
}

void DuiHuaBubbles::showDialog(Node* uiNode, int line, const TextId& textId) {
    Node* root = dialogueRoot(uiNode);
    if (!root) return;
    // Opening a line replaces the skip button among these children, so they are held first.
    std::vector<engine::RefPtr<Node>> bubbles;
    for (Node* child : root->getChildren())
        if (child->getName() != DuiHuaHelp::SKIP_NAME) bubbles.emplace_back(child);
    for (const engine::RefPtr<Node>& bubble : bubbles) {
        for (Node* text : std::vector<Node*>(bubble->getChildren())) {
            if (text->getName() != TEXT_NAME) continue;
            // Texts of other lines are hidden, but a bubble with no text for this line keeps its
            // own visibility.
            if (text->getTag() != line) {
                text->setVisible(false);
                continue;
            }
            bubble->setVisible(true);
            // A text node that is not an engine::Text keeps the content it has and is still shown.
            if (auto* label = dynamic_cast<engine::Text*>(text))
                label->setString(LanguageManager::getInstance()->getInfo(textId(bubble->getTag(), text->getTag())));
            EffectManager::playBySmallToBig(bubble.get(), 1, 1);
            SoundManager::getInstance()->playEffect(OPEN_SOUND);
            // Set before the line is handed over, so that until it reaches READY_OPACITY only the
            // skip button can close it.
            text->setOpacity(DuiHuaHelp::BUSY_OPACITY);
            text->setVisible(true);
            DuiHuaHelp::getInstance()->onRun(text, true);
        }
    }
}

bool DuiHuaBubbles::closeOnTouch(Node* uiNode, const engine::Vec2& touch, Node* timer, const LineClosed& closed) {
    Node* root = dialogueRoot(uiNode);
    if (!root) return false;
    Node* skip = root->getChildByName(DuiHuaHelp::SKIP_NAME);
    // Decided once before the loop: closing the first bubble makes the skip button busy, and
    // asking again would leave further open lines unskipped.
    const bool skipped = onSkip(skip, touch);
    bool closedOne = false;
    // Copies of both child lists are walked, so a change to the children while a bubble closes
    // cannot upset the loops.
    for (Node* bubble : std::vector<Node*>(root->getChildren())) {
        if (!bubble->isVisible() || bubble == skip) continue;
        for (Node* text : std::vector<Node*>(bubble->getChildren())) {
            if (text->getName() != TEXT_NAME || !text->isVisible()) continue;
            // A tap anywhere closes a line that is ready; one still busy needs the skip button.
            if (!isUsable(text) && !skipped) continue;
            closeBubble(bubble, text, skip, skipped, timer, closed);
            closedOne = true;
        }
    }
    return closedOne;
}

} // namespace partysalon
