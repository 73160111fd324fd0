#include "game/effects/HeadManager.h"

#include "game/stage/EffectLayer.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <vector>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

// Hands lie over the effects but under the full-screen overlays and the curtain.
constexpr int HEAD_Z_ORDER = 101;

const char* const CLICK_FRAMES[] = {"head_click1.png", "head_click2.png"};
constexpr float CLICK_FRAME_SECONDS = 0.3f;
// The fingertip of the tapping picture.
const Vec2 CLICK_FINGERTIP(0.25f, 0.7f);

const char* const MOVE_PICTURE = "head_move.png";
// The sliding picture points with its top-left corner.
const Vec2 MOVE_FINGERTIP(0, 1);
constexpr float MOVE_SECONDS = 3;

constexpr uint8_t OPAQUE = 255;

// Where on its node's box the tapping hand points: the centre, the one placement screens ask for.
const Vec2 BOX_CENTRE(0.5f, 0.5f);

// The point of the node's box in window coordinates, through the node's own placement.
Vec2 worldPointOfBox(Node* node, const Vec2& share) {
    const Vec2 at = node->getPosition();
    const Vec2 anchor = node->getAnchorPoint();
    const engine::Size size = node->getContentSize();
    const Vec2 point(at.x + (share.x - anchor.x) * size.width * node->getScaleX(),
                     at.y + (share.y - anchor.y) * size.height * node->getScaleY());
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(point) : point;
}

Vec2 worldPosition(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Sprite* addHand(const char* picture, const char* name, const Vec2& anchor, const Vec2& world) {
    EffectLayer* layer = EffectLayer::getInstance();
    engine::Sprite* hand = engine::Sprite::create(picture);
    hand->setName(name);
    hand->setAnchorPoint(anchor);
    hand->setScale(ScreenScale::smallScale());
    hand->setPosition(layer->convertToNodeSpace(world));
    layer->addChild(hand, HEAD_Z_ORDER);
    return hand;
}

// A thing to tap near the screen's edge would push the hand's picture over it: the hand then
// points from within the screen, as close as it can.
void keepOnScreen(engine::Sprite* hand, const engine::Size& picture) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size size(picture.width * hand->getScaleX(), picture.height * hand->getScaleY());
    const Vec2 at = hand->getParent()->convertToWorldSpace(hand->getPosition());
    const Vec2 lowest(size.width * hand->getAnchorPoint().x, size.height * hand->getAnchorPoint().y);
    const Vec2 highest(win.width - size.width + lowest.x, win.height - size.height + lowest.y);
    const Vec2 inside(std::clamp(at.x, lowest.x, std::max(lowest.x, highest.x)),
                      std::clamp(at.y, lowest.y, std::max(lowest.y, highest.y)));
    hand->setPosition(hand->getParent()->convertToNodeSpace(inside));
}

} // namespace

void HeadManager::removeAllHeads() {
    removeClickHead();
    removeMoveHead();
    EffectLayer* layer = EffectLayer::getInstance();
    while (Node* old = layer->getChildByName(TISHIQUAN_HEAD_NAME)) layer->removeChild(old, true);
}

void HeadManager::addClickHead(Node* node, HEADPOSITION) {
    removeAllHeads();
    engine::Sprite* hand =
        addHand(CLICK_FRAMES[0], CLICK_HEAD_NAME, CLICK_FINGERTIP, worldPointOfBox(node, BOX_CENTRE));
    std::vector<engine::SpriteFrame*> frames;
    engine::Size largest;
    for (const char* picture : CLICK_FRAMES) {
        engine::SpriteFrame* frame = engine::SpriteFrame::create(picture);
        frames.push_back(frame);
        const engine::Size size = frame ? frame->getRect().size : engine::Size();
        largest = engine::Size(std::max(largest.width, size.width), std::max(largest.height, size.height));
    }
    keepOnScreen(hand, largest);
    hand->runAction(engine::RepeatForever::create(
        engine::FrameAnimation::create(frames, CLICK_FRAME_SECONDS, 1, /*restoreOriginalFrame=*/true)));
}

void HeadManager::removeClickHead() { EffectLayer::getInstance()->removeChildByName(CLICK_HEAD_NAME, true); }

void HeadManager::addMoveHead(Node* from, Node* to) {
    removeAllHeads();
    const Vec2 start = EffectLayer::getInstance()->convertToNodeSpace(worldPosition(from));
    const Vec2 end = EffectLayer::getInstance()->convertToNodeSpace(worldPosition(to));
    engine::Sprite* hand = addHand(MOVE_PICTURE, MOVE_HEAD_NAME, MOVE_FINGERTIP, worldPosition(from));
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseExponentialOut::create(engine::MoveTo::create(MOVE_SECONDS, end)),
        engine::CallBack::create([hand, start] {
            hand->setPosition(start);
            // A screen that faded the hand out to skip a cycle gets it back here.
            if (hand->getOpacity() == PAUSED_OPACITY) {
                hand->setOpacity(OPAQUE);
                hand->setVisible(true);
            }
        }),
    })));
}

void HeadManager::removeMoveHead() { EffectLayer::getInstance()->removeChildByName(MOVE_HEAD_NAME, true); }

} // namespace partysalon
