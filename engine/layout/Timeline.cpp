/*
 * Plays the keyframe tracks of a shared, read-only timeline on a tree of nodes. Starting on a
 * target resolves each track's path to a node once, giving a list of bindings parallel to the
 * tracks; each step then advances a fractional frame, ends or wraps it, and writes the resulting
 * values. Playback state can be set before there is a target, in which case the first values are
 * written when the action starts. Nodes added or renamed after binding are not picked up until the
 * timeline is started again.
 */
#include "engine/layout/Timeline.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

using layout::Ease;
using layout::Keyframe;
using layout::Property;
using layout::Track;

namespace {

// Frame times add up to whole frames only approximately (15 × 1/60 s is not exactly 15
// frames); a frame this close to a whole one is that frame, so end states are exact.
constexpr double FRAME_EPSILON = 1e-3;

// For example, 14.9996 becomes 15, while 14.99 is left as it is.
double snap(double frame) {
    const double whole = std::round(frame);
    return std::fabs(frame - whole) < FRAME_EPSILON ? whole : frame;
}

float ease(Ease kind, float t) {
    switch (kind) {
    case Ease::Linear: return t;
    case Ease::In: return t * t;
    case Ease::Out: return t * (2 - t);
    case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// These have no values in between, so they hold from one keyframe until the next.
bool stepped(Property property) { return property == Property::Visible || property == Property::Texture; }

// One shared instance with duration 0 and no tracks, so the other methods can use _data without a
// null check.
const std::shared_ptr<const layout::TimelineData>& emptyData() {
    static const std::shared_ptr<const layout::TimelineData> empty = std::make_shared<layout::TimelineData>();
    return empty;
}

Node* findChild(Node* parent, const layout::PathStep& step) {
    for (Node* child : parent->getChildren())
        if (child->getName() == step.name && (!step.tag || child->getTag() == *step.tag)) return child;
    return nullptr;
}

Node* findPath(Node* root, const std::vector<layout::PathStep>& path) {
    Node* node = root;
    for (const layout::PathStep& step : path) {
        // A scroll view's children in the file are the content of its inner container.
        Node* next = nullptr;
        if (auto* scroll = dynamic_cast<ScrollView*>(node)) next = findChild(scroll->getInnerContainer(), step);
        // Falls back to the scroll view's direct children when the inner container has no match.
        if (!next) next = findChild(node, step);
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

// Used for diagnostics; a step named icon with tag 3 under panel reads "panel/icon#3".
std::string pathText(const std::vector<layout::PathStep>& path) {
    std::string text;
    for (const layout::PathStep& step : path) {
        if (!text.empty()) text += '/';
        text += step.name;
        if (step.tag) text += '#' + std::to_string(*step.tag);
    }
    return text;
}

} // namespace

// The node a track drives and what was last applied to it: values are only written when they
// change, so the game's own changes to a node that a track merely holds are kept.
struct Timeline::Binding {
    // Holds a reference, so a node removed from the tree during playback stays valid until the
    // bindings are dropped.
    RefPtr<Node> node;
    Sprite* sprite = nullptr;
    // Used by the stepped tracks, while last serves the blended ones.
    int lastKey = -1;
    float last[3] = {0, 0, 0};
    bool applied = false;
};

Timeline* Timeline::create(std::shared_ptr<const layout::TimelineData> data) {
    auto* timeline = new Timeline();
    if (!data) data = emptyData();
    timeline->_data = std::move(data);
    timeline->_end = timeline->_data->duration;
    timeline->autorelease();
    return timeline;
}

// Defined here because destroying the bindings needs the complete Binding type.
Timeline::~Timeline() = default;

bool Timeline::hasAnimation(const std::string& animationName) const {
    for (const layout::Animation& animation : _data->animations)
        if (animation.name == animationName) return true;
    return false;
}

// The first animation with the name wins. An unknown name leaves the current playback as it was.
bool Timeline::play(const std::string& animationName, bool loop) {
    for (const layout::Animation& animation : _data->animations)
        if (animation.name == animationName) {
            gotoFrameAndPlay(animation.start, animation.end, loop);
            return true;
        }
    diagnostic("timeline: no animation \"%s\"", animationName.c_str());
    return false;
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, getDuration(), loop); }

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    // A negative start becomes 0, and an end before the start collapses to the start: -5 to 3
    // plays 0 to 3, and 8 to 3 stays on 8.
    _start = std::max(0, startFrame);
    _end = std::max(_start, endFrame);
    _frame = _start;
    _loop = loop;
    _playing = true;
    // Forces every bound track to be written again, even where its value is unchanged, so a
    // restart overrides what the game did to the nodes meanwhile.
    for (Binding& binding : _bindings) binding.applied = false;
    if (_target) apply();
}

// Zero or negative speed freezes the frame without ending playback.
void Timeline::setTimeSpeed(float speed) { _speed = speed > 0 ? speed : 0; }

int Timeline::getCurrentFrame() const { return int(std::floor(_frame)); }

int Timeline::getDuration() const { return _data->duration; }

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Must follow the base call, since paths are resolved from _target.
    bind();
    if (_playing) apply();
}

void Timeline::stop() {
    _bindings.clear();
    Action::stop();
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    _frame = snap(_frame + double(dt) * FRAMES_PER_SECOND * _speed);
    if (_frame >= _end) {
        const double span = _end - _start;
        if (!_loop) {
            _frame = _end;
            // The end frame is still applied below; later steps return at the top until playback
            // is started again.
            _playing = false;
        } else if (span <= 0) {
            // An empty range would make fmod divide by zero.
            _frame = _start;
        } else {
            // Keeps the overshoot so loops don't drift: with a range of 10 to 30, frame 34 becomes
            // 14. Snapping can round 29.9996 up to 30, which the next line turns into 10.
            _frame = snap(_start + std::fmod(_frame - _start, span));
            if (_frame >= _end) _frame = _start;
        }
    }
    apply();
}

// Shares the data and copies the playback position, but not the bindings: the copy finds its own
// nodes when started on a target.
Timeline* Timeline::clone() const {
    Timeline* copy = create(_data);
    copy->_frame = _frame;
    copy->_start = _start;
    copy->_end = _end;
    copy->_speed = _speed;
    copy->_loop = _loop;
    copy->_playing = _playing;
    return copy;
}

void Timeline::bind() {
    _bindings.clear();
    // One binding per track at the same index, which apply() relies on. A track without a node
    // keeps an empty binding and is skipped there.
    _bindings.resize(_data->tracks.size());
    for (size_t i = 0; i < _data->tracks.size(); ++i) {
        const Track& track = _data->tracks[i];
        Node* node = findPath(_target, track.path);
        if (!node) {
            diagnostic("timeline: no node \"%s\"", pathText(track.path).c_str());
            continue;
        }
        _bindings[i].node = node;
        _bindings[i].sprite = dynamic_cast<Sprite*>(node);
    }
}

void Timeline::apply() {
    for (size_t i = 0; i < _bindings.size(); ++i) {
        Binding& binding = _bindings[i];
        Node* node = binding.node.get();
        if (!node) continue;
        const Track& track = _data->tracks[i];
        const std::vector<Keyframe>& keys = track.keyframes;

        // The last keyframe at or before the frame; before the first, the first holds.
        auto after = std::upper_bound(keys.begin(), keys.end(), _frame,
                                      [](double frame, const Keyframe& key) { return frame < key.frame; });
        // With keys at 0, 10 and 20, frame 10 gives index 1, and frame 25 gives index 2 with
        // nothing after it.
        const int index = after == keys.begin() ? 0 : int(after - keys.begin()) - 1;
        const Keyframe& from = keys[size_t(index)];

        if (stepped(track.property)) {
            if (binding.applied && binding.lastKey == index) continue;
            binding.applied = true;
            binding.lastKey = index;
            if (track.property == Property::Visible)
                node->setVisible(from.value[0] != 0);
            else if (binding.sprite)
                binding.sprite->setTexture(from.texture);
            continue;
        }

        float value[3] = {from.value[0], from.value[1], from.value[2]};
        // Blends only between two keyframes; past the last one its value holds. Frames strictly
        // increase, so the division is never by zero. From 0 at frame 10 to 100 at frame 20 with
        // Ease::In, frame 15 gives t = 0.25 and a value of 25.
        if (after != keys.begin() && after != keys.end()) {
            const Keyframe& to = *after;
            const float t = ease(from.ease, float((_frame - from.frame) / double(to.frame - from.frame)));
            for (int c = 0; c < 3; ++c) value[c] = from.value[c] + (to.value[c] - from.value[c]) * t;
        }
        if (binding.applied && std::equal(value, value + 3, binding.last)) continue;
        binding.applied = true;
        std::copy(value, value + 3, binding.last);

        switch (track.property) {
        case Property::Position: node->setPosition(value[0], value[1]); break;
        case Property::Scale: node->setScale(value[0], value[1]); break;
        case Property::Rotation: node->setRotation(value[0]); break;
        // Rounded rather than cut off, so a blended 127.6 becomes 128.
        case Property::Opacity: node->setOpacity(uint8_t(std::lround(value[0]))); break;
        case Property::Color:
            node->setColor(
                Color3(uint8_t(std::lround(value[0])), uint8_t(std::lround(value[1])), uint8_t(std::lround(value[2]))));
            break;
        case Property::Visible:
        case Property::Texture: break;
        }
    }
}

} // namespace engine
