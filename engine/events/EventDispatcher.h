// Delivers touches and keys to listeners in priority order: fixed negative priorities
// (ascending), then scene-graph listeners with the node drawn on top first, then fixed positive
// priorities. Listeners of nodes that are not running, or paused, are skipped.
#pragma once

#include "engine/events/EventListener.h"

#include <map>
#include <vector>

namespace engine {

class EventDispatcher {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    ~EventDispatcher();

    // The dispatcher retains the listener until it is removed or its node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0, which stands for the scene graph.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // Input from the platform waits here for the next frame step.
    void queueTouch(TouchPhase phase, int id, const Vec2& location);
    void queueKey(KeyCode key, bool pressed);
    void dispatchQueuedInput();

    void dispatchTouch(TouchPhase phase, int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);

    // Fingers currently down, for tests and diagnostics.
    size_t activeTouchCount() const { return _touches.size(); }

private:
    struct ActiveTouch {
        Touch* touch;
        std::vector<EventListener*> claimants; // retained
    };
    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };

    // Every listener that may receive input now, in priority order, retained.
    std::vector<EventListener*> listenersInOrder(bool touch) const;
    static bool canReceive(const EventListener* listener);
    void touchBegan(int id, const Vec2& location);
    void touchFollowUp(TouchPhase phase, int id, const Vec2& location);

    std::vector<EventListener*> _listeners; // retained, in order of registration
    std::map<int, ActiveTouch> _touches;
    std::vector<QueuedInput> _queue;
    uint64_t _registrations = 0;
};

} // namespace engine
