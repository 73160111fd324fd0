/*
 * Keeps the scene tree, in which a node holds a reference to each child. Transforms and child
 * order are marked stale on a change and worked out when next read, whereas opacity and colour are
 * pushed down to the children at once. insertChild() and detachChild() take nodes in and out,
 * calling onEnter() and onExit() where the tree is running. Callbacks and actions given to a node
 * that is not running are held paused until onEnter() resumes them. visit() walks the tree for
 * drawing and passes the finished transforms down.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

// The numbers only grow, so of two siblings with the same z the one added or reordered later is
// drawn later.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }

} // namespace

Node::Node() = default;

Node::~Node() {
    // All orphaned before any is released: a child's own end may take nodes off its parent.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) child->_parent = nullptr;
    for (Node* child : children) child->release();
    // A node freed without clean-up must not leave callbacks or listeners that point at it.
    scheduler()->unscheduleUpdate(this);
    scheduler()->unscheduleAllForTarget(this);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// Transform -----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    // The anchor is a fraction of the size, so a new size shifts the node's origin too.
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotationX = _rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationY = degrees;
    markTransformDirty();
}

void Node::markTransformDirty() { _transformDirty = true; }

const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        // Clockwise degrees: the mathematical angle is negative.
        const float rx = -_rotationX * float(M_PI) / 180.0f;
        const float ry = -_rotationY * float(M_PI) / 180.0f;
        const float a = std::cos(ry) * _scaleX;
        const float b = std::sin(ry) * _scaleX;
        const float c = -std::sin(rx) * _scaleY;
        const float d = std::cos(rx) * _scaleY;
        const Vec2 anchor = getAnchorPointInPoints();
        // The last two values place the origin so that the anchor lands on the position. With size
        // 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), they are 200
        // - 2 * 50 = 100 and 100 - 2 * 25 = 50; the anchor point (50, 25) then maps to (200, 100).
        _transform = {
            a, b, c, d, _position.x - (a * anchor.x + c * anchor.y), _position.y - (b * anchor.x + d * anchor.y)};
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Goes from the node outwards, each parent's transform applied after those below it. Only a
    // node's own transform is cached, so moving a parent needs no marking of its descendants.
    for (const Node* p = _parent; p; p = p->_parent) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Measured from the anchor instead of the node's origin: a point exactly on the anchor gives (0,
// 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

// Appearance ----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that does not cascade counts as 255, which leaves the node's own value unchanged.
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Multiplied as int, so nothing overflows, and rounded down: 128 under a parent of 128 gives
    // 16384 / 255 = 64.
    _displayedOpacity = uint8_t(_realOpacity * parentOpacity / 255);
    const uint8_t passed = _cascadeOpacity ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    // The subtree is worked out again, since the children now start or stop taking this node's
    // opacity.
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::setColor(const Color3& color) {
    _realColor = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3::WHITE);
}

void Node::updateDisplayedColor(const Color3& parentColor) {
    // Channel by channel, as for opacity: 200 under 100 gives 78, and white leaves a colour as it
    // is.
    _displayedColor = {uint8_t(_realColor.r * parentColor.r / 255), uint8_t(_realColor.g * parentColor.g / 255),
                       uint8_t(_realColor.b * parentColor.b / 255)};
    const Color3 passed = _cascadeColor ? _displayedColor : Color3::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3::WHITE);
}

// Order and children --------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    _localZOrder = z;
    // A fresh number moves the node after its siblings of the same z, even when z itself did not
    // change.
    _orderOfArrival = nextOrderOfArrival();
    if (_parent) _parent->_childrenNeedSort = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenNeedSort) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* l, const Node* r) {
        if (l->_localZOrder != r->_localZOrder) return l->_localZOrder < r->_localZOrder;
        return l->_orderOfArrival < r->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

// Gives the live list, not a copy: code that may add or remove children while walking it must copy
// it first, as onEnter() does.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the insert, so that enter hooks can already find the child by its tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    assert(child && "adding a null child");
    assert(child != this && "a node cannot be its own child");
    // The asserts vanish in builds with NDEBUG; the checks then make a wrong call leave the tree
    // as it is.
    if (!child || child == this) return;
    assert(!child->_parent && "child already has a parent");
    if (child->_parent) return;

    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
    _childrenNeedSort = true;

    // Inherited opacity and colour come first, so enter hooks see the final values. Under a parent
    // that is not running, the child waits for the parent's onEnter().
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3::WHITE);
    if (_running) child->onEnter();
}

// Looks at direct children only, in drawing order, so the first drawn wins if a tag is used twice.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) detachChild(child, size_t(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from the back so exit hooks that touch the list see it shrink consistently.
    while (!_children.empty()) detachChild(_children.back(), _children.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may free the node if the parent held the last reference, so a caller who goes on using
    // it must retain it first.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Hold the child while its exit hooks run: they may drop other references to it.
    child->retain();
    // Exit comes before clean-up, both while the child still has its parent, so the hooks can
    // reach it.
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // The hooks may have rearranged the list.
    if (index >= _children.size() || _children[index] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end()) {
            // A hook has already detached the child and given back the parent's reference, so only
            // the hold taken above is left to drop.
            child->release();
            return;
        }
        index = size_t(it - _children.begin());
    }
    _children.erase(_children.begin() + std::ptrdiff_t(index));
    child->_parent = nullptr;
    // One release is for the reference taken by insertChild(), the other for the hold above; the
    // second may free the child.
    child->release();
    child->release();
}

// Lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added by an enter hook enters straight from
    // insertChild(). The _running check below skips a child that has entered that way.
    _running = true;
    resume();
    // Copy: enter hooks may add or remove siblings.
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
        if (child->_parent == this && !child->_running) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by an exit hook does not enter.
    _running = false;
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
        if (child->_parent == this && child->_running) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    // Unlike pause(), this removes the node's actions and callbacks for good, then does the same
    // for the children, which stay attached.
    stopAllActions();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    // A child's clean-up may take its siblings away (a view takes what it left on its layer).
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    // The references keep a sibling alive after it is taken away; the parent check then skips it.
    for (const RefPtr<Node>& child : children)
        if (child->_parent == this) child->cleanup();
}

// Scheduling ----------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (_updateScheduled) return;
    _updateScheduled = true;
    scheduler()->scheduleUpdate(this);
    // A node may schedule before it enters the scene; onEnter() then lets the updates start
    // through resume().
    if (!_running || _paused) scheduler()->pauseTarget(this);
}

void Node::unscheduleUpdate() {
    if (!_updateScheduled) return;
    _updateScheduled = false;
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // Repeats until unschedule() gets the same key or the node is cleaned up.
    scheduler()->schedule(std::move(callback), this, interval, Scheduler::REPEAT_FOREVER, 0, key);
    if (!_running || _paused) scheduler()->pauseTarget(this);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler()->schedule(std::move(callback), this, 0, 0, delay, key);
    if (!_running || _paused) scheduler()->pauseTarget(this);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// Actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Added paused when the node is not running, so an action given to a node before it joins the
    // scene waits for onEnter().
    actionManager()->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// Affects this node only, not its children. onEnter() calls resume(), so a pause set before
// entering does not last.
void Node::pause() {
    _paused = true;
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// Drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // An invisible node hides its whole subtree, whatever the children's own flags say.
    if (!_visible) return;
    const AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    // The first loop stops at the first child with a z of 0 or more, so the list must be in order.
    // Children with z -1, 0 and 2 are drawn as -1, this node, 0, 2.
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld);
}

// Draws nothing by default, so a plain node serves as a container.
void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
