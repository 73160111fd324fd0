/*
 * Walks node trees with one recursive search, to which the two look-ups hand different tests, and
 * shows a tip that removes itself. The tip finds its label through the name look-up and gets its
 * words from the function registered with setTextSource, which therefore has to be called before
 * the first tip that should show real text.
 */
#include "game/effects/GameHelper.h"

#include "game/stage/EffectLayer.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

#include <functional>

namespace partysalon {

using engine::Node;

namespace {

const char* const TIP_LAYOUT = "game_ui/csb/tishi_text_anim.csb";
const char* const TIP_LABEL = "tishi";
const char* const TIP_ANIMATION = "anim";
constexpr float TIP_TIME_SPEED = 0.5f;
constexpr float TIP_SECONDS = 1.5f;

// A direct child always wins over a deeper node; below that, an earlier child's whole subtree
// is searched before a later child's.
Node* findDescendant(Node* node, const std::function<bool(Node*)>& matches) {
    if (!node) return nullptr;
    const std::vector<Node*>& children = node->getChildren();
    // Two passes keep that order: with children A and X, where A holds another X, the direct child
    // X is returned although A comes first.
    for (Node* child : children)
        if (matches(child)) return child;
    for (Node* child : children)
        if (Node* found = findDescendant(child, matches)) return found;
    return nullptr;
}

} // namespace

Node* GameHelper::getChildFromNodeByName(Node* node, std::string name) {
    return findDescendant(node, [&name](Node* child) { return child->getName() == name; });
}

Node* GameHelper::getChildFromNodeByNameAndTag(Node* node, std::string name, int tag) {
    return findDescendant(node,
                          [&name, tag](Node* child) { return child->getName() == name && child->getTag() == tag; });
}

namespace {
// One pointer serves all tips; a later setTextSource replaces it, and null brings back plain ids.
std::string (*textSource)(const std::string& id) = nullptr;
} // namespace

void GameHelper::setTextSource(std::string (*text)(const std::string& id)) { textSource = text; }

void GameHelper::add_tishi_text(const std::string& id) {
    Node* tip = engine::LayoutReader::createNode(TIP_LAYOUT);
    // The cast gives null both for a missing label and for a node that is no Text; the tip then
    // keeps the layout's own wording.
    if (auto* label = dynamic_cast<engine::Text*>(getChildFromNodeByName(tip, TIP_LABEL)))
        label->setString(textSource ? textSource(id) : id);

    EffectLayer* layer = EffectLayer::getInstance();
    layer->addChild(tip, 0);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    tip->setPosition(layer->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
    tip->setScale(ScreenScale::smallScale());

    engine::Timeline* timeline = engine::LayoutReader::createTimeline(TIP_LAYOUT);
    timeline->play(TIP_ANIMATION, false);
    // At half speed, the 1.5 s until removal cover 0.75 s of the animation as authored. Removal
    // runs as a separate action and does not wait for the timeline to finish.
    timeline->setTimeSpeed(TIP_TIME_SPEED);
    tip->runAction(timeline);
    tip->runAction(engine::Sequence::create({engine::Delay::create(TIP_SECONDS), engine::RemoveSelf::create()}));
}

} // namespace partysalon
