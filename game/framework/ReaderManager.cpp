/*
 * Builds a node tree from a layout, scales it and then places it, in that order, because the edge
 * positions are worked out from the scale just set. The width and height passed in are the area
 * both steps measure by; the node's own content size is not consulted. A layout's animation comes
 * either already running on the node or as a timeline the caller runs itself.
 */
#include "game/framework/ReaderManager.h"

#include "game/framework/ScreenScale.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace partysalon {

using engine::Node;

namespace {

// On a 1360 x 1815 window the design area gives ratios of 2 across and 1.5 up: SCALE_BIG takes 2,
// SCALE_SMALL 1.5, and SCALE_FULL stretches by 2 and 1.5. SCALE_FULL_X and SCALE_FULL_Y put their
// one ratio on both axes, so they keep the proportions. SCALE_NONE leaves the scale the layout
// came with.
void applyScale(Node* node, SCALETYPE scale, float w, float h) {
    switch (scale) {
    case SCALETYPE::SCALE_NONE: break;
    case SCALETYPE::SCALE_BIG: node->setScale(ScreenScale::bigScale(w, h)); break;
    case SCALETYPE::SCALE_SMALL: node->setScale(ScreenScale::smallScale(w, h)); break;
    case SCALETYPE::SCALE_FULL: node->setScale(ScreenScale::fullScaleX(w), ScreenScale::fullScaleY(h)); break;
    case SCALETYPE::SCALE_FULL_X: node->setScale(ScreenScale::fullScaleX(w)); break;
    case SCALETYPE::SCALE_FULL_Y: node->setScale(ScreenScale::fullScaleY(h)); break;
    }
}

// Positions put a root anchored at (0, 0) flush with the named edges; the anchor is only set
// where the rule centres the layout on an axis.
void applyAlign(Node* node, ALIGNTYPE align, float w, float h) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;
    // The room left over once the area is scaled; half of it centres the layout on that axis. At
    // scale 1.5 the 680 wide area takes 1020 of 1360, so right is 340 and its half 170. An area
    // larger than the window makes these negative, which still keeps the far edge flush and lets
    // the near one run off.
    const float right = W - node->getScaleX() * w;
    const float top = H - node->getScaleY() * h;
    switch (align) {
    case ALIGNTYPE::ALIGN_NONE: break;
    case ALIGNTYPE::ALIGN_CENTER:
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(W / 2, H / 2);
        break;
    // The position is already (0, 0) from fitNode.
    case ALIGNTYPE::ALIGN_LEFT_BOTTOM: node->setAnchorPoint({0, 0}); break;
    case ALIGNTYPE::ALIGN_LEFT_TOP: node->setPosition(0, top); break;
    case ALIGNTYPE::ALIGN_LEFT_CENTER: node->setPosition(0, top / 2); break;
    case ALIGNTYPE::ALIGN_TOP_CENTER: node->setPosition(right / 2, top); break;
    case ALIGNTYPE::ALIGN_RIGHT_BOTTOM: node->setPosition(right, 0); break;
    case ALIGNTYPE::ALIGN_RIGHT_TOP: node->setPosition(right, top); break;
    case ALIGNTYPE::ALIGN_RIGHT_CENTER: node->setPosition(right, top / 2); break;
    case ALIGNTYPE::ALIGN_BOTTOM_CENTER:
        node->setAnchorPoint({0.5f, 0});
        node->setPosition(W / 2, 0);
        break;
    }
}

void fitNode(Node* node, ALIGNTYPE align, SCALETYPE scale, float w, float h) {
    applyScale(node, scale, w, h);
    // Drops any position the layout brought with it. ALIGN_NONE and ALIGN_LEFT_BOTTOM set none of
    // their own and rely on this.
    node->setPosition(0, 0);
    applyAlign(node, align, w, h);
}

engine::Timeline* startedTimeline(engine::Timeline* timeline, bool loop) {
    timeline->setTag(ReaderManager::TIMELINE_TAG);
    timeline->gotoFrameAndPlay(0, loop);
    return timeline;
}

} // namespace

Node* ReaderManager::getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale, float w, float h) {
    Node* node = engine::LayoutReader::createNode(file);
    fitNode(node, align, scale, w, h);
    return node;
}

Node* ReaderManager::getNodeFromStudio(const std::vector<uint8_t>& data, ALIGNTYPE align, SCALETYPE scale, float w,
                                       float h) {
    Node* node = engine::LayoutReader::createNode(data);
    fitNode(node, align, scale, w, h);
    return node;
}

Node* ReaderManager::getActionNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale, bool loop,
                                             float w, float h) {
    Node* node = getNodeFromStudio(file, align, scale, w, h);
    // Node and timeline must come from the same file, so that the animation finds the nodes it was
    // made for.
    node->runAction(startedTimeline(engine::LayoutReader::createTimeline(file), loop));
    return node;
}

engine::Timeline* ReaderManager::getActionFromStudio(const std::string& file, bool loop) {
    // Set to play from frame 0 but attached to no node here; the caller has to run it.
    return startedTimeline(engine::LayoutReader::createTimeline(file), loop);
}

} // namespace partysalon
