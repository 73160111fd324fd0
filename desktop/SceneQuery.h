// What scripts read of the scene graph: a node found by name and tag the way a finger would
// reach it, its box on the screen, and the whole tree as JSON.
#pragma once

#include "desktop/Script.h"

#include "engine/math/Rect.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

// The top-most node (the last one drawn) under `root`, `root` included, with the target's name
// and tag that is visible together with all its ancestors; nullptr when there is none.
engine::Node* findTopMostVisible(engine::Node* root, const NodeTarget& target);

// How the target stands under `root`: visible as for findTopMostVisible, hidden when only
// nodes that are (or lie under) an invisible node match, absent when none does.
NodePresence presenceOf(engine::Node* root, const NodeTarget& target);

// Every named node under `root` that is visible together with all its ancestors, in drawing
// order: what a script could tap.
std::vector<engine::Node*> visibleNamedNodes(engine::Node* root);

// The node's content rectangle in window points.
engine::Rect worldBoundingBox(const engine::Node* node);

// The part of `safeArea` a child sees: above the banner while the platform shows it. The strip is
// the taller of the platform's ad (`adHeight`) and the game's own black band under it, the
// scene's visible "banner_bg", which also holds the ad label and by which the game moves its
// screens up.
engine::Rect visibleScreen(const engine::Node* scene, const engine::Rect& safeArea, bool bannerShown, float adHeight);

// A node that must be seen or reached whole, and what keeps it from that: the part of the
// screen it leaves, or the overlay's or the bar's button over it (`cover` empty when none).
struct FitOffender {
    const engine::Node* node = nullptr;
    engine::Rect box;
    std::string cover;
    engine::Rect coverBox;
};

// What `fit` checks under `root`, each visible together with its ancestors and not faded out:
// every menu item, every non-empty text, the friends' and the language bubbles, the clocks, the close buttons,
// the butterflies and every node named in `tapped` (the names a script taps). Each that shows
// on `window` at all, is not scrolled (partly) out of its list and does not cover nearly the
// whole window must lie within `screen`, the part of it a child sees (give or take a point of
// rounding), and, unless it is one of theirs, clear of the buttons of the overlay and the bar,
// which are drawn over the screens and take the touches they cover.
std::vector<FitOffender> fitOffenders(engine::Node* root, const engine::Rect& screen, const engine::Rect& window,
                                      const std::vector<std::string>& tapped);

// The class of the node as written in C++, without its namespace ("Sprite", "LoadingView").
std::string className(const engine::Node& node);

// One JSON object per node: type, name, tag, visible, opacity, box {x, y, w, h} and children,
// in drawing order. An empty root gives "null".
std::string treeJson(const engine::Node* root);

} // namespace desktop
