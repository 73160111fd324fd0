// The base of every action: something a node runs over time, stepped by the action manager.
// Finite-time actions map elapsed time to a progress 0..1 through update(t).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Called by the action manager when the action begins on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds of the node's time.
    virtual void step(float dt);
    // t is the progress from 0 to 1.
    virtual void update(float t);

    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    // The action that undoes this one, where that makes sense (sequences of moves, fades).
    virtual Action* reverse() const;

    Node* getTarget() const { return _target; }
    // The node the action was started on; stays set after the action stops.
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds; a zero duration completes in the frame it starts.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0;
};

} // namespace engine
