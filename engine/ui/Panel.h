// A container with a layout type: ABSOLUTE keeps its children where they are put; HORIZONTAL
// and VERTICAL line them up edge to edge, from the left or from the top, when doLayout runs.
// It may fill its rectangle with a colour and clip its children to it.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Panel : public Node {
public:
    enum class LayoutType { ABSOLUTE, HORIZONTAL, VERTICAL };

    static Panel* create();
    bool init() override;

    // Changing the type moves nothing by itself: children added later keep the positions they
    // are given until doLayout is asked for.
    void setLayoutType(LayoutType type) { _layoutType = type; }
    LayoutType getLayoutType() const { return _layoutType; }
    // Lines the children up in child order by their bounding boxes: HORIZONTAL from x = 0
    // rightward, top edges at the panel's top; VERTICAL from the top downward, left edges at
    // x = 0. ABSOLUTE does nothing.
    void doLayout();

    // The background colour filling the content rectangle, at its own opacity.
    void setBackgroundColor(const Color3& color, uint8_t opacity = 255);
    void removeBackgroundColor() { _hasBackground = false; }
    bool hasBackgroundColor() const { return _hasBackground; }
    const Color3& getBackgroundColor() const { return _backgroundColor; }
    uint8_t getBackgroundOpacity() const { return _backgroundOpacity; }

    // Children are drawn only inside the content rectangle (inside the axis-aligned window
    // rectangle around it, should the panel be turned).
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // The background, tinted by the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    LayoutType _layoutType = LayoutType::ABSOLUTE;
    bool _hasBackground = false;
    Color3 _backgroundColor;
    uint8_t _backgroundOpacity = 255;
    bool _clipping = false;
};

} // namespace engine
