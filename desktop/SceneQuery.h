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

// The class of the node as written in C++, without its namespace ("Sprite", "LoadingView").
std::string className(const engine::Node& node);

// One JSON object per node: type, name, tag, visible, opacity, box {x, y, w, h} and children,
// in drawing order. An empty root gives "null".
std::string treeJson(const engine::Node* root);

} // namespace desktop
