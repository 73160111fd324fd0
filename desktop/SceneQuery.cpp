#include "desktop/SceneQuery.h"

#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include "engine/base/RapidJson.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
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

// The overlay and the bar, found by what they are called so that the runner needs none of the
// game's headers for them.
constexpr const char* OVERLAY_NAME = "ui_node";
constexpr const char* BAR_CLASS = "ButtonLayer";
// Whose children are bubbles: the friends' speech and the home screen's language bubble.
const char* const BUBBLE_HOLDERS[] = {"dhk_root", "paopao"};
constexpr const char* BANNER_BAND_NAME = "banner_bg";
// The clocks, the close buttons and the butterflies (which the butterfly game hit-tests).
const char* const ALWAYS_CHECKED[] = {"clock", "close", "butter_node"};
// Boxes are worked out in floats from layouts in whole points.
constexpr float ROUNDING = 1.0f;

struct FitWalk {
    engine::Rect window;
    const std::vector<std::string>& tapped;
    std::vector<std::pair<const engine::Node*, const engine::Node*>> checked; // node, its cover root
    std::vector<std::pair<const engine::Node*, const engine::Node*>> buttons; // node, its cover root
};

bool hasBox(const engine::Rect& box) { return box.size.width > 0 && box.size.height > 0; }

// A node with no size of its own (a root holding its parts) stands for what it holds.
engine::Rect extent(const engine::Node* node) {
    const engine::Rect own = worldBoundingBox(node);
    if (hasBox(own)) return own;
    std::optional<engine::Rect> all;
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible() || child->getOpacity() == 0 || className(*child) == "ParticleSystem") continue;
        const engine::Rect box = extent(child);
        if (hasBox(box)) all = all ? all->unionWithRect(box) : box;
    }
    return all.value_or(own);
}

bool mustFit(const engine::Node& node, bool inBubbles, const std::vector<std::string>& tapped) {
    if (dynamic_cast<const engine::MenuItem*>(&node)) return true;
    if (const auto* text = dynamic_cast<const engine::Text*>(&node)) return !text->getString().empty();
    const std::string& name = node.getName();
    if (name.empty()) return false;
    if (inBubbles) return true;
    return std::find(std::begin(ALWAYS_CHECKED), std::end(ALWAYS_CHECKED), name) != std::end(ALWAYS_CHECKED) ||
        std::find(tapped.begin(), tapped.end(), name) != tapped.end();
}

// A popup the overlay opens (a trophy's announcement) is meant to cover what lies beneath.
bool isPopup(const engine::Node& node) {
    const std::string type = className(node);
    return type.size() > 4 && type.compare(type.size() - 4, 4, "View") == 0;
}

bool inside(const engine::Rect& box, const engine::Rect& screen) {
    return box.getMinX() >= screen.getMinX() - ROUNDING && box.getMaxX() <= screen.getMaxX() + ROUNDING &&
        box.getMinY() >= screen.getMinY() - ROUNDING && box.getMaxY() <= screen.getMaxY() + ROUNDING;
}

// `clip`: the box of the innermost clipping panel (a list) above, outside which nothing shows.
void walkFit(const engine::Node* node, const engine::Node* coverRoot, bool inBubbles,
             const std::optional<engine::Rect>& clip, FitWalk& walk) {
    if (!node->isVisible() || node->getOpacity() == 0) return;
    if (!coverRoot && (node->getName() == OVERLAY_NAME || className(*node) == BAR_CLASS)) coverRoot = node;
    const engine::Rect own = worldBoundingBox(node);
    const float windowArea = walk.window.size.width * walk.window.size.height;
    const float area = own.size.width * own.size.height;
    if (mustFit(*node, inBubbles, walk.tapped)) {
        // A tap anywhere on the screen (the photo view's, a popup's backdrop) has nothing to fit.
        const engine::Rect whole = extent(node);
        // A list's item scrolled (partly) out of the list shows when the list is scrolled to it.
        const bool scrolledAway = clip && !inside(whole, *clip);
        if (whole.size.width * whole.size.height < windowArea * 0.9f && !scrolledAway)
            walk.checked.emplace_back(node, coverRoot);
    }
    if (coverRoot && node != coverRoot && isPopup(*node)) coverRoot = node;
    // What is drawn over the screens and takes touches: the small pieces, not the layers'
    // full-screen holders.
    const bool layersOwn = coverRoot && (coverRoot->getName() == OVERLAY_NAME || className(*coverRoot) == BAR_CLASS);
    if (layersOwn && node != coverRoot && hasBox(own) && area < windowArea / 4)
        walk.buttons.emplace_back(node, coverRoot);
    const bool bubbles =
        std::find(std::begin(BUBBLE_HOLDERS), std::end(BUBBLE_HOLDERS), node->getName()) != std::end(BUBBLE_HOLDERS);
    const auto* panel = dynamic_cast<const engine::Panel*>(node);
    const std::optional<engine::Rect> inner = panel && panel->isClippingEnabled() ? std::optional(own) : clip;
    for (const engine::Node* child : node->getChildren())
        if (!bubbles || className(*child) != "ParticleSystem") walkFit(child, coverRoot, bubbles, inner, walk);
}

std::optional<engine::Rect> common(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    const float w = std::min(a.getMaxX(), b.getMaxX()) - x;
    const float h = std::min(a.getMaxY(), b.getMaxY()) - y;
    if (w <= ROUNDING || h <= ROUNDING) return std::nullopt;
    return engine::Rect(x, y, w, h);
}

// Only what lies on the window can cover: the overlay parks its counter above it in the games.
bool overlaps(const engine::Rect& a, const engine::Rect& b, const engine::Rect& window) {
    const auto both = common(a, b);
    return both && common(*both, window);
}

// Whether a button turned on the screen (the ringing phone) really reaches over a box, rather
// than only the corners of its upright bounding box do: the box and the button's own turned
// rectangle are kept apart by no edge direction of either, give or take the rounding.
bool turnedButtonMeets(const engine::Node* button, const engine::Rect& box) {
    const engine::AffineTransform toWorld = button->getNodeToWorldTransform();
    const engine::Size size = button->getContentSize();
    const std::array<engine::Vec2, 4> quad{
        toWorld.apply(engine::Vec2(0, 0)), toWorld.apply(engine::Vec2(size.width, 0)),
        toWorld.apply(engine::Vec2(size.width, size.height)), toWorld.apply(engine::Vec2(0, size.height))};
    const std::array<engine::Vec2, 4> corners{
        engine::Vec2(box.getMinX(), box.getMinY()), engine::Vec2(box.getMaxX(), box.getMinY()),
        engine::Vec2(box.getMaxX(), box.getMaxY()), engine::Vec2(box.getMinX(), box.getMaxY())};
    for (int edge = 0; edge < 2; ++edge) {
        const engine::Vec2 along = quad[edge + 1] - quad[edge];
        const engine::Vec2 normal(-along.y, along.x);
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        if (length == 0) return true;
        float quadLow = INFINITY, quadHigh = -INFINITY, boxLow = INFINITY, boxHigh = -INFINITY;
        for (const engine::Vec2& p : quad) {
            const float at = (p.x * normal.x + p.y * normal.y) / length;
            quadLow = std::min(quadLow, at);
            quadHigh = std::max(quadHigh, at);
        }
        for (const engine::Vec2& p : corners) {
            const float at = (p.x * normal.x + p.y * normal.y) / length;
            boxLow = std::min(boxLow, at);
            boxHigh = std::max(boxHigh, at);
        }
        if (boxHigh <= quadLow + ROUNDING || quadHigh <= boxLow + ROUNDING) return false;
    }
    return true;
}

bool holds(const engine::Node* ancestor, const engine::Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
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

engine::Rect visibleScreen(const engine::Node* scene, const engine::Rect& safeArea, bool bannerShown, float adHeight) {
    if (!bannerShown) return safeArea;
    float strip = adHeight;
    if (const engine::Node* band = scene ? scene->getChildByName(BANNER_BAND_NAME) : nullptr)
        if (band->isVisible()) strip = std::max(strip, worldBoundingBox(band).getMaxY());
    engine::Rect screen = safeArea;
    const float covered = std::max(0.0f, strip - safeArea.getMinY());
    screen.origin.y += covered;
    screen.size.height = std::max(0.0f, screen.size.height - covered);
    return screen;
}

namespace {
// The z-order among the root's children of the one that holds `node`.
int drawnAtZ(const engine::Node* node, const engine::Node* root) {
    while (node->getParent() && node->getParent() != root) node = node->getParent();
    return node->getLocalZOrder();
}
} // namespace

std::vector<FitOffender> fitOffenders(engine::Node* root, const engine::Rect& screen, const engine::Rect& window,
                                      const std::vector<std::string>& tapped) {
    FitWalk walk{window, tapped, {}, {}};
    if (root) walkFit(root, nullptr, false, std::nullopt, walk);
    std::vector<FitOffender> offenders;
    for (const auto& [node, ownRoot] : walk.checked) {
        const engine::Rect box = extent(node);
        // Wholly off the window it is put away (a counter parked above it, a list scrolled off).
        if (!hasBox(box) || !common(box, window)) continue;
        if (!inside(box, screen)) offenders.push_back({node, box, "", {}});
        if (ownRoot) continue;
        for (const auto& [button, coverRoot] : walk.buttons) {
            const engine::Rect coverBox = worldBoundingBox(button);
            if (holds(node, button) || !overlaps(box, coverBox, window) || !turnedButtonMeets(button, box)) continue;
            // Drawn above the layers (the grown-ups' gate), it lies over their buttons.
            if (drawnAtZ(node, root) > drawnAtZ(button, root)) continue;
            offenders.push_back(
                {node, box, button->getName().empty() ? className(*button) : button->getName(), coverBox});
            break;
        }
    }
    return offenders;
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
