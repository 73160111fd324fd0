/*
 * Holds an item's callback and its selected and enabled flags; the setters here only store the
 * flags, and subclasses override them to change the look.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Ref.h"

namespace engine {

MenuItem* MenuItem::create(const Callback& callback) { return createAutoreleased<MenuItem>(callback); }

bool MenuItem::init() { return init(nullptr); }

bool MenuItem::init(const Callback& callback) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    // activate is public, so the enabled check must also cover calls that come from no touch.
    if (!_enabled || !_callback) return;
    // The callback may remove the item, or replace the callback, while it runs.
    RefPtr<MenuItem> keep(this);
    Callback callback = _callback;
    callback(this);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

} // namespace engine
