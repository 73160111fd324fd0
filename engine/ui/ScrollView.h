// A window (its content size) onto a larger inner container that a finger drags within its
// bounds, gliding to a stop after a fling (in frame time). It has no touch listener: the view
// that owns it forwards its touches, so it never takes a touch from anyone.
#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/Panel.h"

#include <deque>

namespace engine {

class Touch;

class ScrollView : public Panel {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;
    ~ScrollView() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    // Holds what scrolls; anchored at its bottom-left corner, never smaller than the view.
    Node* getInnerContainer() const { return _inner.get(); }
    // Keeps the container's top-left corner where it was relative to the view, within bounds.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Not clamped: a caller may place the container anywhere, the next drag brings it back.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // The view size; the container grows with it when it would be smaller.
    void setContentSize(const Size& size) override;

    // Through a ScrollView these add to the inner container, so content scrolls; through a
    // plain Node pointer they add to the view itself, as fixed decoration.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Empties the inner container; the container itself stays.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Stop any glide and show an edge of the container.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    // Touches forwarded by the owning view, in world coordinates. onTouchBegan answers
    // whether the finger came down inside the visible view (and is now followed); moves
    // and ends of other fingers are ignored. A cancelled finger stops without gliding.
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    void cleanup() override;

    // Whether the container is still gliding after a fling.
    bool isGliding() const { return _gliding; }

private:
    struct Sample {
        double time;
        Vec2 point; // node space
    };

    bool axisX() const;
    bool axisY() const;
    void resizeInner();
    Vec2 clamp(const Vec2& position) const;
    void moveBy(const Vec2& delta);
    void stopGlide();
    void glide(float dt);
    void endTouch(Touch* touch, bool fling);
    Vec2 releaseVelocity() const;

    Direction _direction = Direction::VERTICAL;
    RefPtr<Node> _inner; // a child; held so that removing it by mistake cannot leave it dangling
    Size _requestedInnerSize;
    bool _tracking = false;
    int _touchId = 0;
    Vec2 _lastPoint;
    std::deque<Sample> _samples;
    bool _gliding = false;
    Vec2 _velocity;
};

} // namespace engine
