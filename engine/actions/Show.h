// Makes the target visible.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    // Typed as ActionInstant rather than Show, so the reverse may be an action of another class.
    ActionInstant* reverse() const override;

protected:
    void perform() override;

private:
    Show() = default;
};

} // namespace engine
