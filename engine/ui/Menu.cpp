/*
 * Follows one finger at a time from press to release. The listener made on entering passes touches
 * to the handlers: the press finds the topmost item and remembers it, moves switch its selected
 * state, and the release activates it if the finger is still on it. The remembered item is the
 * state the handlers share; while it is set, a second press is refused.
 */
#include "engine/ui/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) { return createAutoreleased<Menu>(items); }

bool Menu::init() { return init({}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    // A full-window group at the origin, like a layer: item positions are window points
    // until the menu is moved.
    setContentSize(Director::getInstance()->getWinSize());
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Null entries are skipped, so a list may have gaps.
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

Menu::~Menu() = default;

void Menu::onEnter() {
    Node::onEnter();
    // Entering again with a listener in place must not register a second one, or each touch would
    // arrive twice.
    if (_listener) return;
    _listener = TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { touchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Menu::onExit() {
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    // With the listener gone no end of the touch will arrive, so an item still held is unselected
    // here.
    touchCancelled();
    Node::onExit();
}

bool Menu::isShown() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    // Item bounding boxes are in the menu's space, so the point is converted once and compared
    // with each.
    const Vec2 point = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // Last drawn is on top and is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(point)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (!_enabled || _pressed || !isShown()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    _pressed = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!_pressed) return;
    // Sliding onto another item selects nothing; sliding back selects the first one again. An item
    // disabled or hidden during the press no longer matches and is unselected.
    const bool on = itemAt(touch->getLocation()) == _pressed.get();
    if (on && !_pressed->isSelected()) _pressed->selected();
    if (!on && _pressed->isSelected()) _pressed->unselected();
}

void Menu::touchEnded(Touch* touch) {
    if (!_pressed) return;
    // The callback may remove this menu; nothing of it is touched afterwards.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = _pressed;
    // Cleared before any item code runs: if the callback takes the menu out of the scene, onExit
    // finds no press to cancel.
    _pressed.reset();
    const bool on = itemAt(touch->getLocation()) == item.get();
    if (item->isSelected()) item->unselected();
    // Comes last, so the callback sees the item already unselected.
    if (on && _enabled && isShown()) item->activate();
}

void Menu::touchCancelled() {
    if (!_pressed) return;
    RefPtr<MenuItem> item = _pressed;
    _pressed.reset();
    if (item->isSelected()) item->unselected();
}

} // namespace engine
