// Removes the target from its parent with clean-up, which also stops its actions; the usual
// last step of a sequence on a short-lived node.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();

    RemoveSelf* clone() const override;

protected:
    void perform() override;

private:
    RemoveSelf() = default;
};

} // namespace engine
