/*
 * Carries a drag from the first touch to the return home. onDropBegin builds a copy of the drop
 * node, puts it on the effect layer and records the pair as a lift; onDropMove carries it;
 * onDropEnd starts a flight back whose last step, finishLift, removes the copy and shows the node
 * again. The drop node must be set first, or onDropBegin does nothing. Several lifts can be in
 * flight at once, but only the current dragging view follows the finger. A list of living views
 * lets a static call find the node being dragged.
 */
#include "game/toolkit/DropView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/SoundManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/particles/MotionStreak.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace partysalon {

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// The finger holds the lower right of the picture, so the picture shows beside the finger.
const Vec2 FINGER_HOLD(0.8f, 0.2f);
// Its presence on a copy is how the handlers tell a copy on its way home from one still held by a
// finger.
constexpr int FLY_BACK_TAG = 4101;
constexpr float TRAIL_FADE_SECONDS = 1.0f;
constexpr float TRAIL_MIN_SEGMENT = 1.0f;
constexpr float TRAIL_WIDTH = 10;

// A side of zero has nothing to fit, and a division by it would make the scale infinite.
float fit(float wanted, float actual) { return actual > 0 ? wanted / actual : 1; }

// Never destroyed: a view may be released while the process ends.
std::vector<DropView*>& liveViews() {
    static auto* views = new std::vector<DropView*>();
    return *views;
}

// A node's position is measured in its parent's space, so the parent does the conversion; a node
// without a parent has its position returned unchanged.
Vec2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Node* snapshotOf(engine::RenderTexture* canvas) {
    engine::Image* picture = canvas->newImage(true);
    engine::Texture2D* texture = picture ? engine::Texture2D::createWithImage(picture) : nullptr;
    Sprite* copy = Sprite::createWithTexture(texture);
    // The anchor is read from the sprite inside the canvas, not from the canvas node itself.
    copy->setAnchorPoint(canvas->getSprite()->getAnchorPoint());
    return copy;
}

Node* spriteCopyOf(Sprite* source) {
    // The rectangle goes along with the texture, so a source that shows one part of a larger sheet
    // is copied as that part.
    Sprite* copy = Sprite::createWithTexture(source->getTexture(), source->getTextureRect());
    copy->setFlippedX(source->isFlippedX());
    copy->setFlippedY(source->isFlippedY());
    copy->setAnchorPoint(source->getAnchorPoint());
    return copy;
}

Node* labelCopyOf(engine::Text* source) {
    engine::Text* copy = engine::Text::create(source->getString(), source->getFontName(), source->getFontSize());
    copy->ignoreContentAdaptWithSize(source->isIgnoreContentAdaptWithSize());
    copy->setContentSize(source->getContentSize());
    copy->setTextColor(source->getTextColor());
    if (source->isOutlineEnabled()) copy->enableOutline(source->getOutlineColor(), source->getOutlineWidth());
    copy->setAnchorPoint(source->getAnchorPoint());
    return copy;
}

} // namespace

DropView::DropView() { liveViews().push_back(this); }

float DropView::screenScale() { return ScreenScale::smallScale(); }

DropView::~DropView() {
    // The copies' finish steps name this view; they must not outlive it.
    for (Lift& lift : _lifts) {
        lift.copy->stopAllActions();
        lift.copy->removeFromParent();
    }
    _lifts.clear();
    removeTrail();
    auto& views = liveViews();
    // Takes out the pointer the constructor put in, so getActiveDropNode does not call a destroyed
    // view.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

Node* DropView::getDropNode() { return _dropNode; }
void DropView::setDropNode(Node* node) { _dropNode = node; }
Sprite* DropView::getDropingView() { return _dropingView; }
void DropView::setDropingView(Sprite* view) { _dropingView = view; }

// Views are asked in the order they were constructed, and the first one with a drop node decides
// the answer, even if a later view has one too.
Node* DropView::getActiveDropNode() {
    for (DropView* view : liveViews())
        if (Node* node = view->getDropNode()) return node;
    return nullptr;
}

Node* DropView::addReaderDropView(Node* source) {
    // An empty node stands in for a null source, so the caller gets something it can add and
    // position without a check.
    if (!source) return Node::create();
    Node* copy = nullptr;
    if (auto* canvas = dynamic_cast<engine::RenderTexture*>(source))
        copy = snapshotOf(canvas);
    else if (auto* sprite = dynamic_cast<Sprite*>(source))
        copy = spriteCopyOf(sprite);
    else if (auto* label = dynamic_cast<engine::Text*>(source))
        copy = labelCopyOf(label);
    if (!copy) {
        Node* outline = Node::create();
        outline->setAnchorPoint(source->getAnchorPoint());
        outline->setContentSize(source->getContentSize());
        outline->setPosition(source->getPosition());
        return outline;
    }
    copy->setVisible(source->isVisible());
    copy->setOpacity(source->getOpacity());
    copy->setScale(source->getScaleX(), source->getScaleY());
    copy->setPosition(source->getPosition());
    return copy;
}

// The node as it looks now, two levels deep: its children and grandchildren in their current
// visibility, order and opacity. A painted layer shows as a snapshot, without its children.
Sprite* DropView::lookOf(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    Sprite* copy =
        sprite ? Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect()) : Sprite::create();
    // Taking over the node's size makes the starting fit in onDropBegin come out as 1, and gives
    // the child copies the same area to be placed in.
    copy->setContentSize(node->getContentSize());
    copy->setScale(node->getScaleX(), node->getScaleY());
    for (Node* child : node->getChildren()) {
        Node* childCopy = addReaderDropView(child);
        childCopy->setVisible(child->isVisible());
        childCopy->setName(child->getName());
        childCopy->setOpacity(child->getOpacity());
        // Opacity has to pass down through each child copy, or the fade on the flight home would
        // stop short of the grandchildren.
        childCopy->setCascadeOpacityEnabled(true);
        copy->addChild(childCopy, child->getLocalZOrder());
        if (dynamic_cast<engine::RenderTexture*>(child)) continue;
        for (Node* grandchild : child->getChildren()) {
            Node* grandchildCopy = addReaderDropView(grandchild);
            grandchildCopy->setName(grandchild->getName());
            childCopy->addChild(grandchildCopy);
        }
    }
    return copy;
}

void DropView::onDropBegin(engine::Touch* touch, const std::string& imageFile, bool keepSourceVisible, float tiltAngle,
                           float sizeFactor, bool withTrail) {
    Node* node = getDropNode();
    if (!node || !touch) return;
    // A copy that was never sent back would keep the drag filter swallowing every touch.
    std::vector<Node*> held;
    // Copies already flying back are left to their own finish step. The others are gathered first
    // and finished afterwards, because finishLift erases from _lifts and would upset this loop.
    for (const Lift& lift : _lifts)
        if (!lift.copy->getActionByTag(FLY_BACK_TAG)) held.push_back(lift.copy.get());
    for (Node* copy : held) finishLift(copy);
    // finishLift clears the drop node when it ends an earlier lift of this same node, so the node
    // read above is put back.
    setDropNode(node);

    ButtonBar::get()->onDropStartAction();
    SoundManager::getInstance()->playEffect(DRAG_SOUND);

    Sprite* copy = nullptr;
    if (!imageFile.empty()) {
        copy = Sprite::create(imageFile);
        // A picture that cannot be loaded would be an invisible copy of no size; the node's
        // own look keeps the drag visible and its sizes finite.
        if (!copy->getTexture()) {
            engine::diagnostic("DropView: drag picture \"%s\" not found; the copy shows the node", imageFile.c_str());
            copy = nullptr;
        }
    }
    if (!copy) copy = lookOf(node);
    copy->setCascadeOpacityEnabled(true);

    EffectLayer* layer = EffectLayer::getInstance();
    layer->addChild(copy, COPY_Z_ORDER);
    copy->setAnchorPoint(FINGER_HOLD);
    copy->setName(EffectLayer::DRAG_MARKER_NAME);
    copy->setPosition(layer->convertToNodeSpace(touch->getLocation()));

    const float scale = screenScale();
    // The settled scale must be read before setScale overwrites it below. A copy scaled 0.5 on a
    // screen scale of 2 with a size factor of 1.2 settles at 1.2.
    const float targetX = copy->getScaleX() * scale * sizeFactor;
    const float targetY = copy->getScaleY() * scale * sizeFactor;
    const engine::Size& nodeSize = node->getContentSize();
    const engine::Size& copySize = copy->getContentSize();
    // The copy starts at the node's own unscaled size: a picture 200 wide for a node 100 wide
    // starts at 0.5. The spring then takes it to the target scale.
    copy->setScale(fit(nodeSize.width, copySize.width), fit(nodeSize.height, copySize.height));
    copy->setRotation(tiltAngle + EXTRA_START_TILT);
    copy->runAction(engine::Spawn::create({
        engine::EaseBackOut::create(engine::ScaleTo::create(SPRING_SECONDS, targetX, targetY)),
        engine::RotateTo::create(SPRING_SECONDS, tiltAngle),
    }));

    node->setVisible(keepSourceVisible);
    // The shadow is hidden together with the node, and finishLift brings both back.
    if (!keepSourceVisible)
        if (Node* shadow = getYingZi(node)) shadow->setVisible(false);

    // The view has one streak at most, so that of an earlier drag goes even if the new drag wants
    // none.
    removeTrail();
    if (withTrail) {
        _trail = engine::MotionStreak::create(TRAIL_FADE_SECONDS, TRAIL_MIN_SEGMENT, TRAIL_WIDTH * scale,
                                              engine::Color3::WHITE, TRAIL_TEXTURE);
        _trail->setPosition(copy->getPosition());
        layer->addChild(_trail.get());
    }

    // From here the finger moves this copy; older copies stay in _lifts only until they arrive.
    setDropingView(copy);
    _lifts.push_back(Lift{copy, node});
}

void DropView::onDropMove(engine::Touch* touch) {
    Sprite* copy = getDropingView();
    // A returning copy ignores the finger, since setting its position would work against the move
    // that takes it home.
    if (!copy || !touch || !copy->getParent() || copy->getActionByTag(FLY_BACK_TAG)) return;
    copy->setPosition(copy->getParent()->convertToNodeSpace(touch->getLocation()));
    if (_trail) _trail->setPosition(copy->getPosition());
}

void DropView::onDropEnd(engine::Touch*) {
    Sprite* copy = getDropingView();
    if (!copy || copy->getActionByTag(FLY_BACK_TAG)) return;
    auto lift = std::find_if(_lifts.begin(), _lifts.end(), [copy](const Lift& l) { return l.copy.get() == copy; });
    // A view handed in through setDropingView has no lift, so there is no node to fly back to and
    // the button bar is not told of an end.
    if (lift == _lifts.end()) return;
    ButtonBar::get()->onDropEndAction();

    // The target is where the node stands at release, not where it was lifted. It goes through
    // world space because node and copy have different parents.
    Vec2 target = worldPosition(lift->node.get());
    if (copy->getParent()) target = copy->getParent()->convertToNodeSpace(target);
    engine::Action* back = copy->runAction(engine::Sequence::create({
        engine::Spawn::create(
            {engine::MoveTo::create(FLY_BACK_SECONDS, target), engine::FadeTo::create(FLY_BACK_SECONDS, 0)}),
        engine::CallBack::create([this, copy] { finishLift(copy); }),
    }));
    back->setTag(FLY_BACK_TAG);
    removeTrail();
}

// Ends one lift, either on arrival or early from onDropBegin. A copy that is no longer in the list
// is ignored, so a second call for it changes nothing.
void DropView::finishLift(Node* copy) {
    auto lift = std::find_if(_lifts.begin(), _lifts.end(), [copy](const Lift& l) { return l.copy.get() == copy; });
    if (lift == _lifts.end()) return;
    // The pair is copied out first: the erase destroys the entry, and its references may be the
    // last that keep the two nodes alive.
    const Lift done = *lift;
    _lifts.erase(lift);
    done.copy->removeFromParent();
    // A newer drag may have put its own copy here, and that one must stay.
    if (getDropingView() == done.copy.get()) setDropingView(nullptr);

    // A newer drag of the same node decides its visibility now.
    Node* node = done.node.get();
    const bool liftedAgain =
        std::any_of(_lifts.begin(), _lifts.end(), [node](const Lift& l) { return l.node.get() == node; });
    if (liftedAgain) return;
    node->setVisible(true);
    if (Node* shadow = getYingZi(node)) shadow->setVisible(true);
    // If B is lifted while A is still flying home, A's arrival finds B as drop node with a copy in
    // hand and leaves both alone.
    if (getDropNode() == node && !getDropingView()) setDropNode(nullptr);
}

void DropView::removeTrail() {
    if (!_trail) return;
    _trail->removeFromParent();
    _trail.reset();
}

// While finger 0 is held, a touch of finger 1 gives true and a touch of finger 0 gives false; with
// no finger held the answer is false for both.
bool DropView::holdsOtherFinger(const engine::Touch* touch) const {
    return _heldFinger != NO_FINGER && _heldFinger != touch->getId();
}

void DropView::holdFinger(const engine::Touch* touch) { _heldFinger = touch->getId(); }

void DropView::releaseFinger() { _heldFinger = NO_FINGER; }

} // namespace partysalon
