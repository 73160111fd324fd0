// Two steps nearly every view takes on its layout: a part found by name below a root (as the
// node helpers search: children first, null for a null root or no match), and a call-back run
// on a node's own action queue after a delay, so it goes when the node goes.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace partysalon {

namespace nodesteps {

engine::Node* find(engine::Node* root, const std::string& name);
void after(engine::Node* node, float seconds, const std::function<void()>& step);

} // namespace nodesteps

} // namespace partysalon
