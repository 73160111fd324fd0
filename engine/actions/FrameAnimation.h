// Steps a sprite through a list of frames, each shown for the same time, a number of loops
// over; on a node that is not a sprite it only takes its time. When asked, the frame the
// sprite showed before is put back when the animation ends or is stopped.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <vector>

namespace engine {

class Sprite;
class SpriteFrame;

class FrameAnimation : public ActionInterval {
public:
    // Null frames are left out.
    static FrameAnimation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1,
                                  bool restoreOriginalFrame = false);
    ~FrameAnimation() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::vector<SpriteFrame*>& getFrames() const { return _frames; }
    float getDelayPerFrame() const { return _delay; }

    FrameAnimation* clone() const override;
    // The frames in reverse order.
    FrameAnimation* reverse() const override;

private:
    FrameAnimation(std::vector<SpriteFrame*> frames, float delayPerFrame, unsigned loops, bool restore);

    std::vector<SpriteFrame*> _frames;
    float _delay;
    unsigned _loops;
    bool _restore;
    Sprite* _sprite = nullptr;
    RefPtr<SpriteFrame> _original;
    bool _hadOriginal = false;
    size_t _shown = 0;
};

} // namespace engine
