// A call-back step: runs a function when reached. The function may stop this or other
// actions, remove nodes, or run new actions.
#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

class CallBack : public ActionInstant {
public:
    static CallBack* create(std::function<void()> function);

    CallBack* clone() const override;
    // Calling back is its own undo: a reversed sequence still calls back at its place.
    CallBack* reverse() const override;

protected:
    void perform() override;

private:
    explicit CallBack(std::function<void()> function) : _function(std::move(function)) {}

    std::function<void()> _function;
};

} // namespace engine
