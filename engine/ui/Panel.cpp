#include "engine/ui/Panel.h"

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
        const Rect box = child->getBoundingBox();
        Vec2 shift;
        if (_layoutType == LayoutType::HORIZONTAL) {
            shift = {cursor - box.getMinX(), top - box.getMaxY()};
            cursor += box.size.width;
        } else {
            shift = {-box.getMinX(), top - cursor - box.getMaxY()};
            cursor += box.size.height;
        }
        child->setPosition(child->getPosition() + shift);
    }
}

void Panel::setBackgroundColor(const Color3& color, uint8_t opacity) {
    _hasBackground = true;
    _backgroundColor = color;
    _backgroundOpacity = opacity;
}

} // namespace engine
