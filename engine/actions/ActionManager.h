// Runs every node's actions once a frame. Actions of a paused target wait; an action stopped
// or finished during a frame is released at once, and its node can start new ones meanwhile.
#pragma once

#include <cstddef>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target at once (startWithTarget); `paused`
    // holds it until the target is resumed. The target is retained while it has actions;
    // when its last one goes, the autorelease pool drops it at the end of the frame.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt; finished actions are stopped and released.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace engine
