// The animation of a layout file: keyframed properties of the layout's nodes at 60 frames a
// second, with named animations (frame ranges) played once or looped. It is an action run on
// the layout's root; it is never done, so it stays on the node and can be played again.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace layout {
struct TimelineData;
}

class Timeline : public Action {
public:
    static constexpr float FRAMES_PER_SECOND = 60;

    // An empty timeline (no animations, nothing to play); `data` may be null for that.
    static Timeline* create(std::shared_ptr<const layout::TimelineData> data = nullptr);
    ~Timeline() override;

    // Plays the named animation from its start frame; false (and nothing changes) when the
    // timeline has no animation of that name.
    bool play(const std::string& animationName, bool loop);
    bool hasAnimation(const std::string& animationName) const;
    // Plays from `startFrame` to the last frame of the timeline, or to `endFrame`.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);

    // 1 is 60 frames a second; 0.5 plays at half speed. Negative speeds count as 0.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _speed; }

    // The frame shown now, rounded down.
    int getCurrentFrame() const;
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    // The last frame of the whole timeline.
    int getDuration() const;
    // True from a play until a play without looping has shown its end frame.
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }

    // Action: binds the keyframed nodes below `target` by their paths of names and shows the
    // current frame at once if a play was asked for before.
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    // Same animations, speed and play state, unbound.
    Timeline* clone() const override;

private:
    Timeline() = default;

    void bind();
    void apply();

    struct Binding;

    std::shared_ptr<const layout::TimelineData> _data;
    std::vector<Binding> _bindings;
    double _frame = 0;
    int _start = 0;
    int _end = 0;
    float _speed = 1;
    bool _loop = false;
    bool _playing = false;
};

} // namespace engine
