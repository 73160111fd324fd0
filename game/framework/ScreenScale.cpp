/*
 * Measures the window against an area and walks a node's parents for its total scale and
 * visibility. The window size is read at each call, so nothing is cached.
 */
#include "game/framework/ScreenScale.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace partysalon {

namespace {

engine::Size screen() { return engine::Director::getInstance()->getWinSize(); }

} // namespace

// A 1020 x 1210 window gives the design area 1.5 and 1: this takes 1.5, smallScale takes 1.
float ScreenScale::bigScale(float w, float h) { return std::max(screen().width / w, screen().height / h); }

float ScreenScale::smallScale(float w, float h) { return std::min(screen().width / w, screen().height / h); }

float ScreenScale::fullScaleX(float w) { return screen().width / w; }

float ScreenScale::fullScaleY(float h) { return screen().height / h; }

// Null gives 1; a mirrored ancestor turns the sign.
float ScreenScale::nodeScaleX(engine::Node* n) {
    float scale = 1;
    for (; n; n = n->getParent()) scale *= n->getScaleX();
    return scale;
}

float ScreenScale::nodeScaleY(engine::Node* n) {
    float scale = 1;
    for (; n; n = n->getParent()) scale *= n->getScaleY();
    return scale;
}

bool ScreenScale::ancestorsVisible(engine::Node* n) {
    // Null counts as visible, so callers test the node itself first.
    if (!n) return true;
    for (engine::Node* ancestor = n->getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    return true;
}

} // namespace partysalon
