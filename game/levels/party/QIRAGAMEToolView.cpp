/*
 * Lets the child arrange figures that belong to the parent view: they are looked up in the
 * parent's layout at each touch and not kept here. A touch first serves the icon strip, which
 * walks friends in or out, and then looks for a friend or the girl to pick up. The picked node
 * travels from onTouchBegan to the move and end handlers through setClickNode, with touchStart and
 * touchLast measuring the drag. Nothing reacts until the short delay in onRun has set
 * touchEnabled.
 */
#include "game/levels/party/QIRAGAMEToolView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"

#include <cmath>
#include <cstdlib>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

constexpr int FULL_OPACITY = 255;
constexpr int ON_TOP = 2;
constexpr int BEHIND = 1;

using nodesteps::find;

// Null gives false, so the handlers can pass getClickNode() straight in.
bool isDraggable(const Node* node) {
    return node && (node->getName() == PartyPhotoStage::FRIEND || node->getName() == PartyPhotoStage::BODY);
}

} // namespace

QIRAGAMEToolView* QIRAGAMEToolView::create() { return engine::createAutoreleased<QIRAGAMEToolView>(); }

void QIRAGAMEToolView::onRun() {
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_LEFT_BOTTOM, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    if (Node* icons = find(layout, ICONS)) {
        for (Node* icon : icons->getChildren()) {
            // White marks a friend who is in the picture and grey one who is not, the same code
            // tapIcons keeps up. Icon 1 therefore starts as if its friend were already there.
            icon->setColor(engine::Color3::GRAY);
            if (icon->getTag() == 1) {
                icon->setOpacity(FULL_OPACITY);
                icon->setColor(engine::Color3::WHITE);
            }
            // Each icon starts at x -80 and slides 160 to x 80. The delay grows with the tag, 0.1
            // s for tag 1 and 0.3 s for tag 3, so they come in one after another.
            icon->setPositionX(ICON_START_X);
            icon->runAction(engine::Sequence::create({
                engine::Delay::create(float(icon->getTag()) * ICON_STAGGER),
                engine::CallBack::create([] { SoundManager::getInstance()->playClickToolDouDou(); }),
                engine::MoveBy::create(ICON_SLIDE_SECONDS, Vec2(ICON_SLIDE, 0)),
            }));
        }
    }
    runAction(engine::Sequence::create(
        {engine::Delay::create(ENABLE_AFTER), engine::CallBack::create([this] { touchEnabled = true; })}));
}

void QIRAGAMEToolView::tapIcons(const Vec2& touch) {
    Node* icons = find(getUINode(), ICONS);
    Node* game = getParent();
    auto* scene = game ? dynamic_cast<BaseView*>(game) : nullptr;
    Node* friends = scene ? find(scene->getUINode(), PartyPhotoStage::FRIENDS) : nullptr;
    if (!icons || !friends) return;
    for (Node* icon : icons->getChildren()) {
        // Opacity doubles as the rest marker: 254 looks the same as 255 but fails this test, so a
        // second tap within ICON_REST_SECONDS is ignored. An icon faded for any other reason would
        // be dead to taps too.
        if (icon->getOpacity() != FULL_OPACITY || !getIsClickNode(icon, touch)) continue;
        SoundManager::getInstance()->playClickTool();
        EffectManager::playToFlatToInit(icon, 1, 1);
        icon->setOpacity(RESTING_OPACITY);
        // Keeps the icon alive until the callback has put its opacity back.
        engine::RefPtr<Node> held(icon);
        icon->runAction(
            engine::Sequence::create({engine::Delay::create(ICON_REST_SECONDS),
                                      engine::CallBack::create([held] { held->setOpacity(FULL_OPACITY); })}));
        // An icon and its friend share a tag; that is the only link between them.
        Node* friendNode = GameHelper::getChildFromNodeByNameAndTag(friends, PartyPhotoStage::FRIEND, icon->getTag());
        if (!friendNode) continue;
        // Visibility decides the direction, so the colour is set from what the friend does now and
        // not from the icon's last colour.
        if (friendNode->isVisible()) {
            EffectManager::OutRole(friendNode, ENTER_DIRECTOR::ENTER_RIGHT, PartyPhotoStage::WALK_SECONDS);
            icon->setColor(engine::Color3::GRAY);
        } else {
            EffectManager::EnterRole(friendNode, ENTER_DIRECTOR::ENTER_RIGHT, PartyPhotoStage::WALK_SECONDS);
            icon->setColor(engine::Color3::WHITE);
        }
    }
}

Node* QIRAGAMEToolView::friendAt(const Vec2& touch) {
    auto* scene = dynamic_cast<BaseView*>(getParent());
    Node* friends = scene ? find(scene->getUINode(), PartyPhotoStage::FRIENDS) : nullptr;
    if (!friends) return nullptr;
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    // The picture tested depends on the last room played as well as on the tag. Where friends
    // overlap, the first in child order is returned, not the one drawn on top.
    for (Node* child : friends->getChildren())
        if (getIsClickColor(child, PartyPhotoStage::friendPicture(room, child->getTag()), touch)) return child;
    return nullptr;
}

bool QIRAGAMEToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Hidden while the photo view is open, the picker leaves the scene as it is.
    if (!touchEnabled || !isVisible()) return false;
    // Drops the last pick first, so a touch that finds no figure cannot go on moving the old one.
    setClickNode(nullptr);
    const Vec2 location = touch->getLocation();
    tapIcons(location);
    touchStart = touchLast = location;
    auto* scene = dynamic_cast<BaseView*>(getParent());
    Node* friends = scene ? find(scene->getUINode(), PartyPhotoStage::FRIENDS) : nullptr;
    Node* picked = friendAt(location);
    Node* body = nullptr;
    // The girl is tried only when no friend was hit, so a friend in front of or behind her is
    // picked first.
    if (!picked && scene) {
        body = find(find(scene->getUINode(), PartyPhotoStage::GIRL), PartyPhotoStage::BODY);
        if (!getIsClickNode(body, location)) body = nullptr;
    }
    // A tap that met only an icon has done its work by now and is not kept as a drag.
    if (!picked && !body) return false;
    if (friends)
        for (Node* child : friends->getChildren()) child->setLocalZOrder(BEHIND);
    (picked ? picked : body)->setLocalZOrder(ON_TOP);
    SoundManager::getInstance()->playClickTool();
    setClickNode(picked ? picked : body);
    return true;
}

// The girl moves and turns whole: her body alone would leave her dress and hair behind.
Node* QIRAGAMEToolView::movedBy(Node* clicked) {
    return clicked->getName() == PartyPhotoStage::BODY && clicked->getParent() ? clicked->getParent() : clicked;
}

void QIRAGAMEToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* node = getClickNode();
    const Vec2 location = touch->getLocation();
    Node* moved = isDraggable(node) ? movedBy(node) : nullptr;
    if (moved && moved->getParent()) {
        const engine::Size size = node->getContentSize();
        // This is where the middle of the clicked node would be after the step, so the screen
        // check is made before anything moves.
        const Vec2 centre = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)) + (location - touchLast);
        // The absolute value is needed because a turned figure has a negative x scale, which would
        // give a negative width.
        const float width = size.width * std::fabs(ScreenScale::nodeScaleX(node));
        const float height = size.height * std::fabs(ScreenScale::nodeScaleY(node));
        if (PartyPhotoStage::keepsInsideScreen(centre, width, height)) {
            Node* parent = moved->getParent();
            // Taking the difference of two converted points turns the finger's step into the
            // parent's units: under a parent drawn at scale 2, a step of 10 moves the figure 5.
            moved->setPosition(moved->getPosition() + parent->convertToNodeSpace(location) -
                               parent->convertToNodeSpace(touchLast));
        }
    }
    // Advances even when the step was refused, so the next step is measured from the finger's
    // latest place and the figure does not jump.
    touchLast = location;
}

void QIRAGAMEToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* node = getClickNode();
    if (!isDraggable(node)) return;
    const Vec2 location = touch->getLocation();
    const int dx = std::abs(int(location.x - touchStart.x));
    const int dy = std::abs(int(location.y - touchStart.y));
    // Both distances are cut to whole numbers, so 10.9 still counts as a tap and 11 does not. Only
    // start and end are compared: a drag that comes back to its start turns the figure too.
    if (dx < TAP_DISTANCE && dy < TAP_DISTANCE) {
        Node* turned = movedBy(node);
        // Negating the x scale mirrors the figure, and a second tap turns it back.
        turned->setScaleX(-turned->getScaleX());
    }
}

} // namespace partysalon
