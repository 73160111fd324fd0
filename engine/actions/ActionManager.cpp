#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Entry {
    Action* action;
    // Added during this frame's update: it waits for the next frame.
    bool fresh;
};

// The actions of one target. Removal only clears slots and marks the element retired; the
// vectors are compacted when the outermost call into the manager returns, so indices stay
// valid while call-backs and stop() hooks run.
struct Element {
    Node* target;
    std::vector<Entry> actions;
    size_t live = 0;
    bool paused = false;
    bool retired = false;
    // Has cleared slots or fresh entries.
    bool dirty = false;
};

} // namespace

struct ActionManager::Impl {
    // In order of arrival, so that targets step in a stable order.
    std::vector<std::unique_ptr<Element>> elements;
    std::unordered_map<const Node*, Element*> byTarget;
    // While positive, cleared slots and retired elements stay in place (see Element).
    int deferring = 0;
    bool stepping = false;
    bool dirty = false;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void removeAt(Element* element, size_t index) {
        Action* action = element->actions[index].action;
        element->actions[index].action = nullptr;
        --element->live;
        element->dirty = dirty = true;
        action->stop();
        action->release();
        retireIfEmpty(element);
    }

    void retireIfEmpty(Element* element) {
        if (element->retired || element->live > 0) return;
        element->retired = true;
        dirty = true;
        byTarget.erase(element->target);
        // Released at the end of the frame rather than now: the last action often goes from
        // inside the node's own calls (cleanup, stopAllActions), which must not free it.
        element->target->autorelease();
    }

    void compact() {
        if (!dirty) return;
        dirty = false;
        bool anyRetired = false;
        for (auto& element : elements) {
            anyRetired = anyRetired || element->retired;
            if (element->retired || !element->dirty) continue;
            element->dirty = false;
            auto& actions = element->actions;
            actions.erase(
                std::remove_if(actions.begin(), actions.end(), [](const Entry& e) { return e.action == nullptr; }),
                actions.end());
            for (Entry& entry : actions) entry.fresh = false;
        }
        if (!anyRetired) return;
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [](const std::unique_ptr<Element>& e) { return e->retired; }),
                       elements.end());
    }

    // Holds compaction off for a scope in which stop() hooks and call-backs may re-enter.
    struct Deferral {
        explicit Deferral(Impl& manager) : impl(manager) { ++impl.deferring; }
        ~Deferral() {
            if (--impl.deferring == 0) impl.compact();
        }
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
        Impl& impl;
    };

    void removeMatching(Element* element, int tag, bool all) {
        // Only the actions present now: stop() hooks may add more.
        const size_t count = element->actions.size();
        for (size_t i = 0; i < count && !element->retired; ++i) {
            Action* action = element->actions[i].action;
            if (!action || action->getTag() != tag) continue;
            removeAt(element, i);
            if (!all) return;
        }
    }
};

ActionManager::ActionManager() : _impl(new Impl()) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete _impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Each action runs on one target at a time; its state would be shared otherwise.
    if (Element* previous = _impl->find(action->getOriginalTarget())) {
        for (const Entry& entry : previous->actions) {
            if (entry.action == action) {
                diagnostic("ActionManager: an action that is running was run again; ignored");
                return;
            }
        }
    }
    Element* element = _impl->find(target);
    if (!element) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        element = fresh.get();
        _impl->elements.push_back(std::move(fresh));
        _impl->byTarget[target] = element;
        target->retain();
    }
    action->retain();
    element->actions.push_back({action, _impl->stepping});
    ++element->live;
    if (_impl->stepping) element->dirty = _impl->dirty = true;
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    Impl::Deferral deferral(*_impl);
    const size_t count = _impl->elements.size();
    for (size_t i = 0; i < count; ++i)
        if (!_impl->elements[i]->retired) removeAllActionsFromTarget(_impl->elements[i]->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = _impl->find(target);
    if (!element) return;
    Impl::Deferral deferral(*_impl);
    const size_t count = element->actions.size();
    for (size_t i = 0; i < count && !element->retired; ++i)
        if (element->actions[i].action) _impl->removeAt(element, i);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = _impl->find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action == action) {
            Impl::Deferral deferral(*_impl);
            _impl->removeAt(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    if (Element* element = _impl->find(target)) {
        Impl::Deferral deferral(*_impl);
        _impl->removeMatching(element, tag, false);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    if (Element* element = _impl->find(target)) {
        Impl::Deferral deferral(*_impl);
        _impl->removeMatching(element, tag, true);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    const Element* element = _impl->find(target);
    if (!element) return nullptr;
    for (const Entry& entry : element->actions)
        if (entry.action && entry.action->getTag() == tag) return entry.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = _impl->find(target);
    return element ? element->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const auto& element : _impl->elements)
        if (!element->retired) count += element->live;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = _impl->find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = _impl->find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    Impl::Deferral deferral(*_impl);
    // A nested update (a call-back that runs a frame) must not end the outer one's stepping.
    const bool wasStepping = _impl->stepping;
    _impl->stepping = true;
    // Indices, not iterators: call-backs add targets and actions as the loop runs.
    for (size_t i = 0; i < _impl->elements.size(); ++i) {
        Element* element = _impl->elements[i].get();
        if (element->retired || element->paused) continue;
        Node* target = element->target;
        target->retain();
        for (size_t j = 0; j < element->actions.size(); ++j) {
            // A call-back may pause the target or stop all its actions: the rest wait or go.
            if (element->retired || element->paused) break;
            Action* action = element->actions[j].action;
            if (!action || element->actions[j].fresh) continue;
            action->retain();
            action->step(dt);
            if (element->actions[j].action == action && action->isDone()) _impl->removeAt(element, j);
            action->release();
        }
        target->release();
    }
    _impl->stepping = wasStepping;
}

} // namespace engine
