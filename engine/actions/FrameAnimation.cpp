/*
 * Turns progress into a frame number and shows that frame on a sprite. The start looks up the
 * sprite and, if asked, keeps its present frame; update() sets a frame only when it changes;
 * stop() puts the kept one back and forgets the sprite. The listed frames are retained for the
 * life of the action.
 */
#include "engine/actions/FrameAnimation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// No frame can have this index, so the first update after a start sets its frame.
constexpr size_t NONE_SHOWN = size_t(-1);
}

FrameAnimation::FrameAnimation(std::vector<SpriteFrame*> frames, float delayPerFrame, unsigned loops, bool restore)
    : ActionInterval(std::max(0.0f, delayPerFrame) * float(frames.size()) * float(loops)),
      _frames(std::move(frames)),
      _delay(std::max(0.0f, delayPerFrame)),
      _loops(loops),
      _restore(restore) {
    for (SpriteFrame* frame : _frames) frame->retain();
}

FrameAnimation::~FrameAnimation() {
    for (SpriteFrame* frame : _frames) frame->release();
}

FrameAnimation* FrameAnimation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops,
                                       bool restoreOriginalFrame) {
    std::vector<SpriteFrame*> kept;
    for (SpriteFrame* frame : frames)
        if (frame) kept.push_back(frame);
    auto* action = new FrameAnimation(std::move(kept), delayPerFrame, loops, restoreOriginalFrame);
    action->autorelease();
    return action;
}

void FrameAnimation::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    _shown = NONE_SHOWN;
    _original.reset();
    // Kept apart from _original, because a null there can also mean a sprite that showed nothing
    // and has to be put back that way.
    _hadOriginal = false;
    if (_sprite && _restore) {
        _original = _sprite->getSpriteFrame();
        _hadOriginal = true;
    }
}

void FrameAnimation::stop() {
    if (_target && _sprite && _hadOriginal) {
        // A sprite that showed nothing before shows nothing again.
        if (_original)
            _sprite->setSpriteFrame(_original.get());
        else
            _sprite->setTexture(static_cast<Texture2D*>(nullptr));
    }
    _sprite = nullptr;
    _original.reset();
    _hadOriginal = false;
    ActionInterval::stop();
}

void FrameAnimation::update(float t) {
    if (!_target || !_sprite || _frames.empty() || _loops == 0) return;
    const size_t count = _frames.size();
    const size_t total = count * _loops;
    // The last frame stands for the end and for a zero delay, which could not be divided by.
    // Otherwise, with 3 frames, 2 loops and a delay of 0.1, time 0.45 gives index 4, which is
    // frame 1 of the second loop.
    size_t index = total - 1;
    if (t < 1.0f && _delay > 0) {
        // Measured in seconds so that a frame boundary reached by whole frames of time counts.
        const double time = double(std::max(0.0f, t)) * _duration + TIME_EPSILON;
        index = std::min(total - 1, size_t(time / _delay));
    }
    const size_t frame = index % count;
    if (frame == _shown) return;
    _shown = frame;
    _sprite->setSpriteFrame(_frames[frame]);
}

FrameAnimation* FrameAnimation::clone() const { return create(_frames, _delay, _loops, _restore); }

FrameAnimation* FrameAnimation::reverse() const {
    return create(std::vector<SpriteFrame*>(_frames.rbegin(), _frames.rend()), _delay, _loops, _restore);
}

} // namespace engine
