/*
 * Keeps the registered touch and key listeners, ranks them afresh for each touch-down or key, and
 * routes a finger's later events to the listeners that claimed it. Platform input waits in a queue
 * until dispatchQueuedInput hands each entry to dispatchTouch or dispatchKey. A claimed touch-down
 * leaves a record in _touches with the Touch and its claimants; moves read that record, and an end
 * or cancel takes it out. Handlers may add or remove listeners during a dispatch, so the loops
 * walk retained lists of their own and ask canReceive again before each call.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// Nodes of the tree in the order they are drawn: negative z-order children, the node, the rest.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child with z-order 0 or more, which relies on getChildren giving the
    // children sorted by z-order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], order);
    // The map's size before the insertion is the node's position. With one child at z-order -1 and
    // one at 2, the first child gets 0, the node 1 and the second child 2.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) collectDrawOrder(children[i], order);
}

} // namespace

TouchListener* TouchListener::create() { return createAutoreleased<TouchListener>(); }

KeyboardListener* KeyboardListener::create() { return createAutoreleased<KeyboardListener>(); }

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is left as it is, so it stands in _listeners at most
    // once, with either a node or a fixed priority.
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    // A rising number that settles ties in listenersInOrder: of two listeners with equal priority,
    // the one registered earlier goes first.
    listener->_order = ++_registrations;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    if (priority == 0) {
        diagnostic("event listener: fixed priority 0 is reserved for the scene graph");
        return;
    }
    listener->retain();
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    listener->_order = ++_registrations;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    listener->_node = nullptr;
    // A claimed finger's later events no longer reach it.
    for (auto& [id, active] : _touches) {
        auto& claimants = active.claimants;
        auto claim = std::find(claimants.begin(), claimants.end(), listener);
        if (claim != claimants.end()) {
            // Each claim holds a reference of its own, apart from the one held for the
            // registration, so both are given back.
            claimants.erase(claim);
            listener->release();
        }
    }
    // This comes last because it may drop the final reference, and the steps above still write to
    // the listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Collected first, because removeEventListener erases from _listeners and would invalidate the
    // iteration over it.
    std::vector<EventListener*> doomed;
    for (EventListener* listener : _listeners)
        if (listener->_node == node) doomed.push_back(listener);
    for (EventListener* listener : doomed) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    while (!_listeners.empty()) removeEventListener(_listeners.back());
    // Removing the listeners withdraws their claims but leaves the finger records, each still
    // holding its Touch. Once these are gone, later moves and ends of the same fingers find no
    // record and are ignored.
    for (auto& [id, active] : _touches) {
        for (EventListener* claimant : active.claimants) claimant->release();
        active.touch->release();
    }
    _touches.clear();
    _queue.clear();
}

// Asked when listeners are ranked and again around the handler calls, since an earlier handler may
// have disabled or removed a listener or paused its node. A fixed-priority listener has no node
// and depends on the two flags alone.
bool EventDispatcher::canReceive(const EventListener* listener) {
    if (!listener->_registered || !listener->_enabled) return false;
    const Node* node = listener->_node;
    return !node || (node->isRunning() && !node->isPaused());
}

std::vector<EventListener*> EventDispatcher::listenersInOrder(bool touch) const {
    std::unordered_map<const Node*, size_t> drawOrder;
    // With no running scene the map stays empty: listeners tied to a node are then left out below,
    // while fixed-priority ones still receive input.
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectDrawOrder(scene, drawOrder);

    struct Ranked {
        EventListener* listener;
        int group;     // 0 fixed negative, 1 scene graph, 2 fixed positive
        long long key; // priority, or the negated drawing position
        uint64_t order;
    };
    std::vector<Ranked> ranked;
    for (EventListener* listener : _listeners) {
        // touchBegan relies on this type test when it casts the returned listeners without
        // checking.
        const bool isTouch = dynamic_cast<TouchListener*>(listener) != nullptr;
        if (isTouch != touch || !canReceive(listener)) continue;
        if (listener->_node) {
            auto found = drawOrder.find(listener->_node);
            if (found == drawOrder.end()) continue; // running, but not in the running scene
            // Negating the position lets one ascending sort serve all groups: positions 0, 1 and 2
            // become 0, -1 and -2, so the node drawn last comes first.
            ranked.push_back({listener, 1, -static_cast<long long>(found->second), listener->_order});
        } else {
            ranked.push_back(
                {listener, listener->_fixedPriority < 0 ? 0 : 2, listener->_fixedPriority, listener->_order});
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& l, const Ranked& r) {
        if (l.group != r.group) return l.group < r.group;
        if (l.key != r.key) return l.key < r.key;
        return l.order < r.order;
    });
    std::vector<EventListener*> result;
    result.reserve(ranked.size());
    for (const Ranked& r : ranked) {
        // The caller owns this reference and must release every entry, even those it skips.
        r.listener->retain();
        result.push_back(r.listener);
    }
    return result;
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& location) {
    _queue.push_back({false, phase, id, location, KeyCode::UNKNOWN, false});
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    _queue.push_back({true, TouchPhase::BEGAN, 0, {}, key, pressed});
}

void EventDispatcher::dispatchQueuedInput() {
    std::vector<QueuedInput> queued;
    // Takes the whole batch out before any handler runs, so input queued by a handler waits for
    // the next call and cannot disturb this loop.
    queued.swap(_queue);
    for (const QueuedInput& input : queued) {
        if (input.isKey)
            dispatchKey(input.key, input.pressed);
        else
            dispatchTouch(input.phase, input.id, input.location);
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& location) {
    if (phase == TouchPhase::BEGAN)
        touchBegan(id, location);
    else
        touchFollowUp(phase, id, location);
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    // A finger that comes down again without having been lifted: end the stale one first.
    if (_touches.count(id)) touchFollowUp(TouchPhase::CANCELLED, id, location);

    auto* touch = new Touch(id, location);
    ActiveTouch active{touch, {}};
    Event event(Event::Type::TOUCH_BEGAN);
    std::vector<EventListener*> listeners = listenersInOrder(true);
    bool swallowed = false;
    for (EventListener* listener : listeners) {
        auto* touchListener = static_cast<TouchListener*>(listener);
        if (swallowed || !canReceive(listener) || !touchListener->onTouchBegan) continue;
        // The second canReceive covers a handler that removes or disables its own listener and
        // still returns true: that makes no claim and swallows nothing.
        if (touchListener->onTouchBegan(touch, &event) && canReceive(listener)) {
            listener->retain();
            active.claimants.push_back(listener);
            swallowed = touchListener->isSwallowTouches();
        }
    }
    for (EventListener* listener : listeners) listener->release();

    // An unclaimed finger leaves no record, so touchFollowUp ignores its moves and its end.
    if (active.claimants.empty()) {
        touch->release();
        return;
    }
    _touches.emplace(id, std::move(active));
}

void EventDispatcher::touchFollowUp(TouchPhase phase, int id, const Vec2& location) {
    auto found = _touches.find(id);
    if (found == _touches.end()) return;
    Touch* touch = found->second.touch;
    if (phase == TouchPhase::MOVED) {
        touch->moveTo(location);
        Event event(Event::Type::TOUCH_MOVED);
        // A copy with references of its own, because a handler that removes a listener shrinks the
        // record's list and releases that claim.
        std::vector<EventListener*> claimants = found->second.claimants;
        for (EventListener* l : claimants) l->retain();
        for (EventListener* l : claimants) {
            auto* listener = static_cast<TouchListener*>(l);
            if (canReceive(listener) && listener->onTouchMoved) listener->onTouchMoved(touch, &event);
            listener->release();
        }
        return;
    }

    // The finger is gone: take its record first, so handlers may start new touches.
    ActiveTouch ended = std::move(found->second);
    _touches.erase(found);
    // An end at the last known point keeps the previous location. After a move from (10, 10) to
    // (14, 10), lifting at (14, 10) still reports a delta of (4, 0).
    if (location != touch->getLocation()) touch->moveTo(location);
    Event event(phase == TouchPhase::ENDED ? Event::Type::TOUCH_ENDED : Event::Type::TOUCH_CANCELLED);
    for (EventListener* l : ended.claimants) {
        auto* listener = static_cast<TouchListener*>(l);
        auto& handler = phase == TouchPhase::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
        if (canReceive(listener) && handler) handler(touch, &event);
        // Gives back the claim's reference. The record has left _touches, so a handler that
        // removes this listener cannot find the claim there and release it a second time.
        listener->release();
    }
    touch->release();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Event event(pressed ? Event::Type::KEY_PRESSED : Event::Type::KEY_RELEASED);
    std::vector<EventListener*> listeners = listenersInOrder(false);
    for (EventListener* l : listeners) {
        auto* listener = static_cast<KeyboardListener*>(l);
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (canReceive(listener) && handler) handler(key, &event);
    }
    for (EventListener* l : listeners) l->release();
}

} // namespace engine
