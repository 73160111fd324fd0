/*
 * Scrolls by moving one inner container under a clipping panel. A followed finger moves the
 * container by its change in position and leaves timed samples behind; on release these give a
 * velocity, and a scheduled step carries the container on until it is slow or blocked. Drags,
 * glides and resizes pass through the same clamp, while the jumps compute an edge directly. A new
 * touch, a jump or a cleanup stops a running glide first.
 */
#include "engine/ui/ScrollView.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Names the scheduled step so that stopGlide can remove it.
const char* const GLIDE_KEY = "engine.scrollview.glide";
// The finger's speed is read over its last tenth of a second; a finger that rested longer
// than that before lifting throws nothing.
constexpr double VELOCITY_WINDOW = 0.1;
// The glide loses speed exponentially with this time constant and stops below MIN_SPEED.
constexpr float GLIDE_TIME_CONSTANT = 0.3f;
// Speeds are in node-space units per second.
constexpr float MIN_SPEED = 10;
constexpr float MAX_SPEED = 4000;

double now() { return Director::getInstance()->getTotalTime(); }

} // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    Panel::init();
    setClippingEnabled(true);
    _inner = Node::create();
    _inner->setCascadeOpacityEnabled(true);
    _inner->setCascadeColorEnabled(true);
    // The qualified call is needed: this class's own addChild would add the container to itself.
    Node::addChild(_inner.get());
    return true;
}

bool ScrollView::axisX() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }

bool ScrollView::axisY() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }

// Size and position ----------------------------------------------------------------------------

void ScrollView::resizeInner() {
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    // The requested size is kept apart from the actual one, so the container can shrink again:
    // with 300 requested, a view of 400 makes it 400, and a later view of 200 brings it back to
    // 300.
    const Size size(std::max(_requestedInnerSize.width, view.width), std::max(_requestedInnerSize.height, view.height));
    _inner->setContentSize(size);
    // The top edge stays put: lists grow downward.
    const Vec2 pos = _inner->getPosition();
    // In a view 200 high, growing from 300 to 500 at y = -100 gives y = -300; the top edge is at
    // 200 both times.
    _inner->setPosition(clamp({pos.x, pos.y + old.height - size.height}));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    _requestedInnerSize = size;
    resizeInner();
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { _inner->setPosition(position); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setContentSize(const Size& size) {
    Panel::setContentSize(size);
    // There is no container until init has run.
    if (_inner) resizeInner();
}

Vec2 ScrollView::clamp(const Vec2& position) const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    // For a view of 200 and a container of 500 the range is -300 to 0. The inner min keeps the
    // lower bound from rising above 0, which std::clamp requires.
    return {std::clamp(position.x, std::min(0.0f, view.width - inner.width), 0.0f),
            std::clamp(position.y, std::min(0.0f, view.height - inner.height), 0.0f)};
}

void ScrollView::jumpToTop() {
    stopGlide();
    // Lines up the two top edges: view 200 and container 500 give y = -300, the lower end of the
    // clamp range.
    _inner->setPosition({_inner->getPositionX(), getContentSize().height - _inner->getContentSize().height});
}

void ScrollView::jumpToBottom() {
    stopGlide();
    _inner->setPosition({_inner->getPositionX(), 0});
}

void ScrollView::jumpToLeft() {
    stopGlide();
    _inner->setPosition({0, _inner->getPositionY()});
}

void ScrollView::jumpToRight() {
    stopGlide();
    _inner->setPosition({getContentSize().width - _inner->getContentSize().width, _inner->getPositionY()});
}

// Children -----------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { _inner->addChild(child); }

void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

// Touches ----------------------------------------------------------------------------------------

void ScrollView::moveBy(const Vec2& delta) {
    // Movement along an axis that does not scroll is dropped.
    const Vec2 masked(axisX() ? delta.x : 0, axisY() ? delta.y : 0);
    _inner->setPosition(clamp(_inner->getPosition() + masked));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is followed. Only the view's own visible flag is
    // checked, not its ancestors'.
    if (!touch || _tracking || !isVisible()) return false;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(point)) return false;
    stopGlide();
    _tracking = true;
    _touchId = touch->getId();
    // Points are kept in the view's space, not the container's; otherwise moving the container
    // would itself change the next delta.
    _lastPoint = point;
    _samples.clear();
    _samples.push_back({now(), point});
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!touch || !_tracking || touch->getId() != _touchId) return;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    moveBy(point - _lastPoint);
    _lastPoint = point;
    const double t = now();
    // Samples that have left the window are dropped from the front, but two are kept so there is
    // still a pair to compare.
    _samples.push_back({t, point});
    while (_samples.size() > 2 && _samples.front().time < t - VELOCITY_WINDOW) _samples.pop_front();
}

void ScrollView::onTouchEnded(Touch* touch) { endTouch(touch, true); }

void ScrollView::onTouchCancelled(Touch* touch) { endTouch(touch, false); }

void ScrollView::endTouch(Touch* touch, bool fling) {
    if (!touch || !_tracking || touch->getId() != _touchId) return;
    onTouchMoved(touch); // the finger may have moved since its last reported move
    // Cleared only after that last move, which onTouchMoved would ignore if nothing were tracked.
    _tracking = false;
    const Vec2 velocity = fling ? releaseVelocity() : Vec2::ZERO;
    _samples.clear();
    // Masked before the speed is tested, so a sideways flick on a vertical view starts no glide.
    const Vec2 masked(axisX() ? velocity.x : 0, axisY() ? velocity.y : 0);
    if (masked.length() < MIN_SPEED) return;
    // Scales both parts alike to keep the direction: (3000, 4000) has length 5000 and becomes
    // (2400, 3200).
    _velocity = masked.length() > MAX_SPEED ? masked * (MAX_SPEED / masked.length()) : masked;
    _gliding = true;
    schedule([this](float dt) { glide(dt); }, 0, GLIDE_KEY);
}

Vec2 ScrollView::releaseVelocity() const {
    if (_samples.size() < 2) return Vec2::ZERO;
    const Sample& last = _samples.back();
    // The oldest sample inside the window, measured back from the release.
    const Sample* first = nullptr;
    // Samples run from oldest to newest, so the first match gives the longest span within the
    // window.
    for (const Sample& s : _samples)
        if (s.time >= last.time - VELOCITY_WINDOW && &s != &last) {
            first = &s;
            break;
        }
    // After a rest of half a second the release adds a fresh sample, but the one before it is too
    // old, so first stays null and the result is zero.
    if (!first || now() - last.time > VELOCITY_WINDOW) return Vec2::ZERO;
    const double span = last.time - first->time;
    // Samples taken in the same frame can share a time; dividing by that span must be avoided.
    if (span <= 0) return Vec2::ZERO;
    // 30 units in 0.05 seconds give 600 per second.
    return (last.point - first->point) / float(span);
}

void ScrollView::glide(float dt) {
    // The decay depends on elapsed time, not on the number of steps: after 0.3 seconds in all,
    // 1000 has dropped to about 368.
    _velocity *= std::exp(-dt / GLIDE_TIME_CONSTANT);
    const Vec2 wanted = _inner->getPosition() + _velocity * dt;
    const Vec2 reached = clamp(wanted);
    _inner->setPosition(reached);
    // Running into an edge ends the glide along that axis.
    if (reached.x != wanted.x) _velocity.x = 0;
    if (reached.y != wanted.y) _velocity.y = 0;
    // Also ends a glide that is blocked on both axes, since its velocity is then zero.
    if (_velocity.length() < MIN_SPEED) stopGlide();
}

void ScrollView::cleanup() {
    stopGlide();
    // Forgets the finger, so its later moves and its end are ignored.
    _tracking = false;
    Panel::cleanup();
}

void ScrollView::stopGlide() {
    // Callers need not check first: without a glide nothing is unscheduled.
    if (!_gliding) return;
    _gliding = false;
    _velocity = Vec2::ZERO;
    unschedule(GLIDE_KEY);
}

} // namespace engine
