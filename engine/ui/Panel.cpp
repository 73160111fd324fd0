/*
 * Places children in a row or column on request, and wraps the usual node visit in a clip when
 * clipping is on. Layout moves the children once and keeps no record, so it has to run again after
 * a child or the panel changes size.
 */
#include "engine/ui/Panel.h"

#include "engine/graphics/Renderer.h"

namespace engine {

Panel* Panel::create() { return createAutoreleased<Panel>(); }

bool Panel::init() {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Panel::doLayout() {
    if (_layoutType == LayoutType::ABSOLUTE) return;
    const float top = getContentSize().height;
    float cursor = 0; // from the left, or down from the top
    for (Node* child : getChildren()) {
        // Hidden children are not skipped and still take up room.
        const Rect box = child->getBoundingBox();
        Vec2 shift;
        if (_layoutType == LayoutType::HORIZONTAL) {
            // In a panel 100 high, a first box 40 wide with left edge 10 and top 50 shifts by
            // (-10, 50), and the next box starts at 40.
            shift = {cursor - box.getMinX(), top - box.getMaxY()};
            cursor += box.size.width;
        } else {
            shift = {-box.getMinX(), top - cursor - box.getMaxY()};
            cursor += box.size.height;
        }
        // Shifting by the box's offset works whatever the child's anchor point is.
        child->setPosition(child->getPosition() + shift);
    }
}

void Panel::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_clipping) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Node::visit takes the parent's transform, so the panel's own is applied here to place the
    // clip.
    renderer.pushClip(getNodeToParentTransform().then(parentToWorld).apply(Rect(Vec2::ZERO, _contentSize)));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

void Panel::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_hasBackground) return;
    const Color3& tint = _displayedColor;
    // Each product is computed as int before the division, so it cannot overflow: 200 tinted by
    // 128 gives 100.
    const Color4 fill(uint8_t(_backgroundColor.r * tint.r / 255), uint8_t(_backgroundColor.g * tint.g / 255),
                      uint8_t(_backgroundColor.b * tint.b / 255),
                      uint8_t(_backgroundOpacity * _displayedOpacity / 255));
    renderer.fillRect(Rect(Vec2::ZERO, _contentSize), nodeToWorld, fill);
}

void Panel::setBackgroundColor(const Color3& color, uint8_t opacity) {
    _hasBackground = true;
    _backgroundColor = color;
    _backgroundOpacity = opacity;
}

} // namespace engine
