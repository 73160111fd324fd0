// Makes the target invisible.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    // Called at most once per start, since ActionInstant::update() sets its done flag before the
    // call.
    void perform() override;

private:
    Hide() = default;
};

} // namespace engine
