// Listeners receive input from the event dispatcher. A touch listener sees one finger at a
// time: it claims a finger by returning true from onTouchBegan and then gets its moves and end.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"

#include <cstdint>
#include <functional>

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The node whose drawing order decides the priority; null for fixed-priority listeners.
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    bool _enabled = true;
    bool _registered = false;
    uint64_t _order = 0;
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();
    bool init() { return true; }

    // When true, a claimed finger is hidden from every listener after this one.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool _swallow = false;
};

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// What a handler receives besides the touch or key: the phase of the dispatch.
class Event {
public:
    enum class Type { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED, KEY_PRESSED, KEY_RELEASED };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }

private:
    Type _type;
};

} // namespace engine
