/*
 * Builds a butterfly from a Studio layout with looping wings and dresses it in the three pictures
 * of its type. init hangs the layout under the node by the name LAYOUT_NODE, and setType,
 * getIsClicked and remove look it up by that name. remove does not fly the node itself away: it
 * sends off a newly loaded copy in the same colour and takes the original out of the field.
 */
#include "game/levels/party/QIRAGAMEButterFlyNode.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/framework/BaseView.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

constexpr int LAST_ROW_FLYING_RIGHT = 2;

// Type 2 with "hudie_1.png" gives "w_1/w_2hudie_1.png".
std::string picture(int type, const char* part) { return "w_1/w_" + std::to_string(type) + part; }

void setTexture(Node* root, const char* name, const std::string& file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(GameHelper::getChildFromNodeByName(root, name)))
        sprite->setTexture(file);
}

} // namespace

QIRAGAMEButterFlyNode* QIRAGAMEButterFlyNode::create() { return engine::createAutoreleased<QIRAGAMEButterFlyNode>(); }

std::string QIRAGAMEButterFlyNode::bodyPicture(int t) { return picture(t, "hudie_2.png"); }
std::string QIRAGAMEButterFlyNode::leftWingPicture(int t) { return picture(t, "hudie_1.png"); }
std::string QIRAGAMEButterFlyNode::rightWingPicture(int t) { return picture(t, "hudie_3.png"); }

// Used by both init and remove, so the copy that flies away flaps like the butterfly it replaces.
Node* QIRAGAMEButterFlyNode::loadFlapping() {
    Node* butterfly = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE);
    engine::Timeline* wings = ReaderManager::getActionFromStudio(LAYOUT, true);
    butterfly->runAction(wings);
    wings->play(WINGS_ANIMATION, true);
    return butterfly;
}

void QIRAGAMEButterFlyNode::dress(Node* butterfly, int t) {
    setTexture(butterfly, "hudie_st", bodyPicture(t));
    setTexture(butterfly, "hudie_left", leftWingPicture(t));
    setTexture(butterfly, "hudie_right", rightWingPicture(t));
}

bool QIRAGAMEButterFlyNode::init() {
    if (!Node::init()) return false;
    Node* butterfly = loadFlapping();
    butterfly->setName(LAYOUT_NODE);
    addChild(butterfly);
    return true;
}

// The type is kept even if the layout is not there, because remove dresses the copy from it.
void QIRAGAMEButterFlyNode::setType(int t) {
    type = t;
    if (Node* butterfly = getChildByName(LAYOUT_NODE)) dress(butterfly, t);
}

// Measured from the layout's origin in its own space, with strict limits: 59 to the side hits, 60
// misses. The box of 120 by 100 is a little larger than a cell of 113 by 96, so neighbours overlap
// at the edges and one touch can hit two.
bool QIRAGAMEButterFlyNode::getIsClicked(engine::Touch* touch) const {
    Node* butterfly = getChildByName(LAYOUT_NODE);
    if (!butterfly || !touch) return false;
    const Vec2 p = butterfly->convertToNodeSpace(touch->getLocation());
    return std::fabs(p.x) < HIT_HALF_WIDTH && std::fabs(p.y) < HIT_HALF_HEIGHT;
}

void QIRAGAMEButterFlyNode::remove() {
    Node* butterfly = getChildByName(LAYOUT_NODE);
    // Taken in world space before anything is detached, so the copy starts where the butterfly was
    // seen.
    const Vec2 from = butterfly ? butterfly->convertToWorldSpace(Vec2::ZERO) : convertToWorldSpace(Vec2::ZERO);
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    Node* copy = loadFlapping();
    copy->setScale(ScreenScale::smallScale());
    copy->setPosition(from);
    // It flies off over the game, and goes if the game goes first.
    if (BaseView* game = BaseView::viewOf(this))
        game->leaveOn(EffectLayer::getInstance(), copy);
    else
        EffectLayer::getInstance()->addChild(copy);
    ParManager::addNodeParticle("Lumavale/particle_gensui.plist", copy, 0.5f, 0.5f);
    ParManager::addNodeParticle("Lumavale/particle_dianji1.plist", copy, 0.5f, 0.5f);
    dress(copy, type);
    // At least 1, since a remainder by zero is undefined. With a width of 960 the draw is 0 to
    // 959, halved and truncated to 0 to 479; rows 0 to 2 drift right by that much and lower rows
    // left.
    const long width = std::max(1L, long(win.width));
    float dx = std::trunc(float(GameRandom::next() % width) * 0.5f);
    if (row > LAST_ROW_FLYING_RIGHT) dx = -dx;
    copy->runAction(engine::Sequence::create(
        {engine::MoveBy::create(FLY_AWAY_SECONDS, Vec2(dx, win.height)), engine::RemoveSelf::create()}));

    removeAllChildren();
    // Leaving the parent may free this node, so nothing may use its members afterwards.
    removeFromParent();
}

} // namespace partysalon
