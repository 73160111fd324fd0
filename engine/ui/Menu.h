// A group of menu items that takes the touches landing on them: on entering the scene it
// registers a swallowing listener with scene-graph priority, so a finger that comes down on
// an enabled, visible item is claimed and hidden from the views below. Only the item pressed
// can be activated, by lifting the finger on it.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

#include <vector>

namespace engine {

class Menu : public Node {
public:
    static Menu* create();
    // Menu::create(home, music, map): the items become children in that order.
    template <class... Items>
    static Menu* create(Items*... items) {
        return createWithArray({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;

    // A disabled menu lets every touch through; a press in progress is not activated.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void onEnter() override;
    void onExit() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    // Whether this menu and every ancestor are visible.
    bool isShown() const;
    // The topmost enabled, visible item under the point, or null.
    MenuItem* itemAt(const Vec2& worldPoint) const;

    bool _enabled = true;
    RefPtr<TouchListener> _listener; // while the menu is in the scene
    RefPtr<MenuItem> _pressed;       // the item the finger came down on
};

} // namespace engine
