// Moves, jumps, scales and turns. Progress is measured from the state read at the start, so
// update(1) lands exactly on the end state; eases may pass progress outside 0..1.
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {
namespace {

// At t == 1 the end value itself is returned, because from + (to - from) can miss it by a rounding
// error.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }

template <class T>
T* autoreleased(T* action) {
    // The creator's reference goes to the autorelease pool, so a caller that keeps the action
    // beyond the frame has to retain it.
    action->autorelease();
    return action;
}

// A node whose two rotations differ (a skewed layout node) keeps its skew while it turns.
void setRotation(Node* node, float x, float y) {
    if (x == y) {
        node->setRotation(x);
    } else {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    }
}

// The turn from `from` to `to` the shorter way, in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument and stays inside (-360, 360), so one correction is
    // enough. From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340,
    // which becomes -20; exactly -180 becomes 180.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn <= -180) turn += 360;
    return turn;
}

} // namespace

// MoveTo, MoveBy ------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so the move begins wherever the target is by then.
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _end, t));
}

// Copies the settings only; the clone reads its own start position when it is started.
MoveTo* MoveTo::clone() const { return create(_duration, _end); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the start position and not from the current one, so a position set by someone
    // else during the move is overwritten by the next update.
    if (_target) _target->setPosition(_start + _delta * t);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

// JumpBy, JumpTo ------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // Each hop is the parabola 4h·f·(1 − f) over its own fraction f of the way.
    float hop = 0;
    if (_jumps > 0 && t != 1.0f) {
        // floor, unlike truncation, keeps f in 0..1 even when an ease passes a negative t. With 2
        // jumps and a height of 50, t = 0.25 gives f = 0.5 and a hop of 50, the top of the first
        // jump; t = 0.5 gives f = 0, back on the straight line.
        const float f = t * float(_jumps) - std::floor(t * float(_jumps));
        hop = 4 * _height * f * (1 - f);
    }
    _target->setPosition(_start + _delta * t + Vec2(0, hop));
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }

// Only the way is negated; the height keeps its sign, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    // Has to run first: it reads _start, from which the way to the fixed end point is worked out.
    // JumpBy::update() then does the rest.
    JumpBy::startWithTarget(target);
    _delta = _end - _start;
}

// Passes the end point and not _delta, which depends on where this action was started.
JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }

// ScaleTo, ScaleBy ----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    // Fills _startX and _startY, which the next lines multiply. From scale 2 with factor 1.5 the
    // end is 3, and halfway ScaleTo::update() sets 2.5. A second start reads 3 and aims at 4.5.
    ScaleTo::startWithTarget(target);
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

// The factors are kept apart from _endX and _endY because each start replaces those with absolute
// scales.
ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }

ScaleBy* ScaleBy::reverse() const {
    // A scale multiplied by 0 cannot be multiplied back, and the division below would have no
    // finite result. One zero axis is enough to refuse. Otherwise a factor of 4 is undone by 0.25.
    if (_factorX == 0 || _factorY == 0) return nullptr;
    return create(_duration, 1 / _factorX, 1 / _factorY);
}

// RotateTo, RotateBy --------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
    // Each axis gets its own shortest turn, so on a skewed node the two may turn by different
    // amounts or in opposite directions.
    _turnX = shortestTurn(_startX, _end);
    _turnY = shortestTurn(_startY, _end);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The sum of start and turn may be a full circle away from the requested angle: 350 + 20 is
    // 370, not 10. Setting _end directly avoids that and also brings both axes to one angle, so
    // any skew is gone at the end.
    if (t == 1.0f) {
        _target->setRotation(_end);
        return;
    }
    setRotation(_target, _startX + _turnX * t, _startY + _turnY * t);
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    // Both axes get the same unreduced turn, so their difference stays as it was and 720 degrees
    // makes two full rounds.
    if (_target) setRotation(_target, _startX + _turn * t, _startY + _turn * t);
}

RotateBy* RotateBy::clone() const { return create(_duration, _turn); }

RotateBy* RotateBy::reverse() const { return create(_duration, -_turn); }

} // namespace engine
