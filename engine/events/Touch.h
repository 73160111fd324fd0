// One finger on the screen. Locations are window points, y up: the current one, the one of
// the previous event, and where the finger first came down.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& start) : _id(id), _start(start), _previous(start), _location(start) {}

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start;
    Vec2 _previous;
    Vec2 _location;
};

// Engine key codes the game reacts to; the desktop maps Escape and Backspace to BACK.
enum class KeyCode { UNKNOWN, BACK, MENU, ENTER, SPACE };

} // namespace engine
