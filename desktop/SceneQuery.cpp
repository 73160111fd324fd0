/*
 * Answers questions about a node tree by walking it recursively, each parent before its children
 * and siblings in list order. The searches for visible nodes turn back at an invisible node, which
 * hides its whole subtree. The presence test adds a second walk that ignores visibility, to tell a
 * hidden node from an absent one. The JSON dump keeps the same order and includes invisible nodes.
 * The searches return plain pointers into the tree, so a result is of use only while its node
 * lives.
 */
#include "desktop/SceneQuery.h"

#include "engine/scene/Node.h"

#include "engine/base/RapidJson.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace desktop {

namespace {

// Pre-order in drawing order: a node is drawn before its children, and siblings in order, so
// the last match is the one on top.
bool matches(const engine::Node& node, const NodeTarget& target) {
    // A target without a tag accepts any tag: "ok" matches a node "ok" tagged 3 or 4, while "ok:3"
    // matches only the first.
    return node.getName() == target.name && (!target.tag || node.getTag() == *target.tag);
}

// The walk does not stop at a match but overwrites `found` with each later one. Of two visible
// siblings with the same name the second wins, and a matching child wins over its matching parent.
// Stopping early would return the node at the bottom.
void findIn(engine::Node* node, const NodeTarget& target, engine::Node*& found) {
    if (!node->isVisible()) return;
    if (matches(*node, target)) found = node;
    for (engine::Node* child : node->getChildren()) findIn(child, target, found);
}

void collectNamed(engine::Node* node, std::vector<engine::Node*>& found) {
    if (!node->isVisible()) return;
    // An unnamed node is left out of the list, but its children are still searched, as containers
    // often have no name.
    if (!node->getName().empty()) found.push_back(node);
    for (engine::Node* child : node->getChildren()) collectNamed(child, found);
}

// Any match will do here, so unlike findIn this walk ends at the first one.
bool anyIn(const engine::Node* node, const NodeTarget& target) {
    if (matches(*node, target)) return true;
    for (const engine::Node* child : node->getChildren())
        if (anyIn(child, target)) return true;
    return false;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeNode(Writer& json, const engine::Node& node) {
    json.StartObject();
    json.Key("type");
    json.String(className(node).c_str());
    json.Key("name");
    json.String(node.getName().c_str());
    json.Key("tag");
    json.Int(node.getTag());
    // This is the node's own flag. A node under an invisible parent can still say true, so a
    // reader has to look at the ancestors as well.
    json.Key("visible");
    json.Bool(node.isVisible());
    json.Key("opacity");
    json.Int(node.getOpacity());
    const engine::Rect box = worldBoundingBox(&node);
    json.Key("box");
    json.StartObject();
    json.Key("x");
    json.Double(box.origin.x);
    json.Key("y");
    json.Double(box.origin.y);
    json.Key("w");
    json.Double(box.size.width);
    json.Key("h");
    json.Double(box.size.height);
    json.EndObject();
    json.Key("children");
    json.StartArray();
    for (const engine::Node* child : node.getChildren()) writeNode(json, *child);
    json.EndArray();
    json.EndObject();
}

} // namespace

engine::Node* findTopMostVisible(engine::Node* root, const NodeTarget& target) {
    engine::Node* found = nullptr;
    if (root) findIn(root, target, found);
    return found;
}

NodePresence presenceOf(engine::Node* root, const NodeTarget& target) {
    // The visible search comes first, so one visible match outweighs any number of hidden ones.
    // Once it has failed, whatever anyIn finds must be hidden by itself or by an ancestor.
    if (findTopMostVisible(root, target)) return NodePresence::VISIBLE;
    return root && anyIn(root, target) ? NodePresence::HIDDEN : NodePresence::ABSENT;
}

std::vector<engine::Node*> visibleNamedNodes(engine::Node* root) {
    std::vector<engine::Node*> found;
    if (root) collectNamed(root, found);
    return found;
}

engine::Rect worldBoundingBox(const engine::Node* node) {
    // The rectangle starts at the node's own origin and is carried through all its ancestors'
    // transforms. `node` must not be null.
    return node->getNodeToWorldTransform().apply(engine::Rect(engine::Vec2::ZERO, node->getContentSize()));
}

std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer releases it with std::free and not
    // with delete. On failure it gives null and the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Everything up to the last "::" is dropped, the two colons included: "game::LoadingView"
    // becomes "LoadingView".
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string treeJson(const engine::Node* root) {
    rapidjson::StringBuffer buffer;
    Writer json(buffer);
    // RapidJSON cuts the extra digits and does not round them: 12.3456 is written as 12.34. The
    // setting has to be made before the first number is written.
    json.SetMaxDecimalPlaces(2);
    if (root)
        writeNode(json, *root);
    else
        json.Null();
    return buffer.GetString();
}

} // namespace desktop
