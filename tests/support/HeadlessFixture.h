// The headless test bed: a device screen and safe area, a resource root, a fresh writable
// directory, a running scene, virtual time in 1/60 s frames and injected fingers and keys.
#pragma once

#include "support/TempDir.h"

#include "engine/events/Touch.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
class Scene;
}

namespace testsupport {

class Headless {
public:
    static constexpr float FRAME = 1.0f / 60;

    // Resets the director and the engine's caches, sizes the screen, points the resource root
    // at `resourceRoot` ("" keeps tests/data/) and the writable directory at a fresh folder.
    explicit Headless(engine::Size screen = {1080, 1920}, const std::string& resourceRoot = "");
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // A running scene, made on first use unless the code under test runs its own.
    engine::Scene* scene();
    const std::string& writablePath() const { return _writable.path(); }

    void setSafeArea(const engine::Rect& rect);

    // Runs whole frames until at least `seconds` of virtual time have passed.
    void advance(float seconds);
    void frame() { advance(FRAME); }

    // Each finger event is queued and delivered in the next frame, as on a device.
    void touchDown(const engine::Vec2& at, int finger = 0);
    void touchMove(const engine::Vec2& to, int finger = 0);
    void touchUp(const engine::Vec2& at, int finger = 0);
    void touchCancel(const engine::Vec2& at, int finger = 0);
    void tap(const engine::Vec2& at, int finger = 0);
    // Down at `from`, a move every frame along the straight line, up at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, int finger = 0);
    void pressBack();

private:
    TempDir _writable;
};

// A GoogleTest fixture holding a Headless test bed.
class HeadlessTest : public ::testing::Test {
protected:
    Headless bed;
};

} // namespace testsupport
