// A pressable entry of a Menu: the menu selects it while a finger is on it and activates it
// when the finger lifts there, which calls its callback with the item as sender. Disabled
// items ignore fingers. Colour and opacity cascade to what the item shows.
#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool init() override;
    bool init(const Callback& callback);

    void setCallback(const Callback& callback) { _callback = callback; }

    // Runs the callback when enabled.
    virtual void activate();
    // The finger came onto the item, or left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

private:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace engine
