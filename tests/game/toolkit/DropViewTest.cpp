// Lifting a node: the drag copy's look, its spring and tilt, following the finger with the
// streak, the fly-back that shows the node again, a second drag begun during a fly-back, and
// the button bar and the drag filter taking part.
#include "ToolkitTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/toolkit/DropView.h"

#include "engine/events/Touch.h"
#include "engine/particles/MotionStreak.h"
#include "engine/scene/RenderTexture.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Text.h"

#include <map>

using namespace partysalon;

using namespace toolkittest;

namespace {

// The arguments LiftProbe hands to onDropBegin after the touch, in the same order. Tests fill it
// by position, as in {"tools/big.png", false, -20, 1.5f, false}, so moving a field here silently
// changes what those tests ask for.
struct DragLook {
    std::string image;
    bool keepSourceVisible = false;
    float tilt = 0;
    float sizeFactor = 1;
    bool trail = false;
};

// Measured in a straight line from where the finger came down, and reached at exactly 30. The 40
// points that liftUp travels by default are therefore enough to start a drag in a single move.
constexpr float START_DISTANCE = 30;

// Lifts the sprites at the top of its layout: a finger that comes down on one and travels 30
// points drags it, each finger on its own.
class LiftProbe : public WithLayout<DropView> {
public:
    static LiftProbe* create(const std::string& layout) { return engine::createAutoreleased<LiftProbe>(layout); }
    // Claims the touch when it lands on a child of the layout and remembers that child under the
    // finger's id; nothing is lifted yet. The first hit in child order wins. Returning false
    // leaves a touch on empty ground, or on a shadow alone, unclaimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        for (Node* node : getUINode()->getChildren()) {
            if (node->getName() == "yingzi" || !getIsClickNode(node, touch->getLocation())) continue;
            _waiting[touch->getId()] = node;
            return true;
        }
        return false;
    }
    // A waiting finger becomes a dragging one on the move that reaches START_DISTANCE, and that
    // same move does not go through onDropMove. A waiting finger that is still short of the
    // distance falls through both branches and changes nothing.
    void onTouchMoved(engine::Touch* touch, engine::Event*) override {
        auto waiting = _waiting.find(touch->getId());
        if (waiting != _waiting.end() && touch->getLocation().distance(touch->getStartLocation()) >= START_DISTANCE) {
            // onDropBegin is given no node, so the one to lift has to be set before the call.
            setDropNode(waiting->second);
            onDropBegin(touch, look.image, look.keepSourceVisible, look.tilt, look.sizeFactor, look.trail);
            // Read in the same call that made the copy. One frame later the spring would already
            // have changed the scale and the rotation.
            startScale = Vec2(getDropingView()->getScaleX(), getDropingView()->getScaleY());
            startRotation = getDropingView()->getRotation();
            _dragging = touch->getId();
            // Without this the next move, still past the distance, would begin a second drag
            // instead of following the first.
            _waiting.erase(waiting);
        } else if (touch->getId() == _dragging) {
            onDropMove(touch);
        }
    }
    // The waiting entry goes whichever finger it is, so one lifted before 30 points leaves nothing
    // behind for a later touch with the same id. Only the finger that owns the drag goes on to end
    // it.
    void onTouchEnded(engine::Touch* touch, engine::Event*) override {
        _waiting.erase(touch->getId());
        if (touch->getId() != _dragging) return;
        _dragging = -1;
        onDropEnd(touch);
    }

    // Read at the moment a drag starts, so a test must set it before the finger moves; a later
    // change counts for the next drag.
    DragLook look;
    // The copy as onDropBegin left it, before its spring has run.
    Vec2 startScale;
    float startRotation = 0;

private:
    // Touch id to the node under it, from the touch down until the drag starts or the finger
    // lifts. Several fingers can wait at once, which the test of a drag begun during a fly-back
    // relies on.
    std::map<int, Node*> _waiting;
    // Id of the finger that started the latest drag, or -1 when there is none. A newer drag takes
    // the slot over.
    int _dragging = -1;
};

const Vec2 DOLL_AT(300, 600);
const Vec2 BEAR_AT(500, 300);

// A doll with children of every kind, and a bear with its shadow.
std::string dollLayout() {
    // Three levels hang below the doll: a, then ga, then gga. The copy is expected to reach ga and
    // stop, so gga is there to be left out.
    const std::string great = sprite("gga", 3, "tools/stick.png", {5, 5});
    const std::string grand = layoutNode("sprite", "ga", 2, "tools/stick.png", {10, 10}, great);
    return layoutFile(
        "toys",
        joined({layoutNode("sprite", "doll", 1, "tools/big.png", DOLL_AT,
                           joined({layoutNode("sprite", "a", 1, "tools/stick.png", {50, 50}, grand,
                                              "\"zOrder\": 2, \"opacity\": 200"),
                                   sprite("b", 2, "tools/stick.png", {150, 50}, "\"visible\": false, \"zOrder\": -1"),
                                   layoutNode("text", "c", 3, "", {100, 80}, "", "\"text\": \"hi\", \"fontSize\": 18"),
                                   layoutNode("node", "d", 4, "", {20, 20}, "", "\"size\": [30, 40]")})),
                sprite("bear", 7, "tools/stick.png", BEAR_AT),
                sprite("yingzi", 7, "tools/stick.png", BEAR_AT + Vec2(6, -6))}));
}

// The window size is a template parameter so that the same toys can be lifted at different screen
// scales. The base class depends on it, which is why inherited members have to be reached through
// this-> in here.
template <int W, int H>
class Lifting : public ToolkitTestOn<W, H> {
protected:
    // The layout has to be registered before create asks for it by name, and one frame runs with
    // the view on the screen before a test touches it.
    Lifting() {
        this->content.layout("toys.csb", dollLayout());
        view = LiftProbe::create("toys.csb");
        this->screen->addChild(view);
        this->bed.frame();
    }
    Node* part(const std::string& name) { return find(view->getUINode(), name); }
    // Down on the node and along far enough to lift it.
    void liftUp(Node* node, Vec2 by = {0, 40}, int finger = 0) {
        this->press(centreOf(node), finger);
        this->moveTo(centreOf(node) + by, finger);
    }

    LiftProbe* view = nullptr;
};
using DropViewTest = Lifting<700, 1210>;
using DropViewOnAPhone = Lifting<1080, 1920>;

// Keeps the order of getChildren, so a comparison checks the order of the children as well as
// their names.
std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    for (const Node* child : node->getChildren()) names.push_back(child->getName());
    return names;
}

TEST_F(DropViewTest, TheCopyShowsTheChildrenAndGrandchildrenAsTheyLookButNothingDeeper) {
    liftUp(part("doll"));
    engine::Sprite* copy = dragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), dynamic_cast<engine::Sprite*>(part("doll"))->getTexture());
    // Sorted by z order: b has -1, c and d were given none and keep their layout order, and a has
    // 2. The layout itself lists them as a, b, c, d.
    EXPECT_EQ(childNames(copy), (std::vector<std::string>{"b", "c", "d", "a"}));

    const Node* a = copy->getChildByName("a");
    EXPECT_EQ(a->getOpacity(), 200);
    EXPECT_EQ(a->getLocalZOrder(), 2);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(copy->getChildByName("b")->isVisible());
    EXPECT_EQ(copy->getChildByName("b")->getLocalZOrder(), -1);
    EXPECT_EQ(dynamic_cast<const engine::Text*>(copy->getChildByName("c"))->getString(), "hi");
    EXPECT_EQ(copy->getChildByName("d")->getContentSize(), engine::Size(30, 40));
    EXPECT_EQ(a->getPosition(), Vec2(50, 50));

    ASSERT_EQ(childNames(a), std::vector<std::string>{"ga"});
    // ga does have a child in the layout, so a count of zero shows that copying stopped at this
    // depth.
    EXPECT_EQ(a->getChildByName("ga")->getChildrenCount(), 0u) << "great-grandchildren are not copied";
}

TEST_F(DropViewTest, APaintedLayerShowsAsASnapshotOfItsContentWithoutItsChildren) {
    // Painted plain red and given a child sprite, so the test can tell the layer's own pixels from
    // what hangs on it.
    engine::RenderTexture* paint = engine::RenderTexture::create(8, 6);
    paint->clear(1, 0, 0, 1);
    paint->setName("paint");
    paint->addChild(engine::Sprite::create("tools/stick.png"));
    part("doll")->addChild(paint, 1);
    liftUp(part("doll"));
    // Turns the layer blue after the copy exists. A copy that shared the live texture would turn
    // blue too, while the pixel checked below must still be red.
    paint->clear(0, 0, 1, 1); // painted on after the drag began

    const auto* snapshot = dynamic_cast<const engine::Sprite*>(dragCopy()->getChildByName("paint"));
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getChildrenCount(), 0u);
    ASSERT_NE(snapshot->getTexture(), nullptr);
    const engine::Image* picture = snapshot->getTexture()->getImage();
    ASSERT_EQ(picture->getWidth(), 8);
    ASSERT_EQ(picture->getHeight(), 6);
    EXPECT_EQ(picture->getPixel(3, 2), (engine::Color4{255, 0, 0, 255}));
}

// Follows the copy from the values caught at its start to those it has when the spring is over.
// The press and move are written out instead of using liftUp because the finger's position is
// compared later.
TEST_F(DropViewOnAPhone, AGivenPictureStartsAtTheNodesOwnSizeTiltedAndSpringsToItsScaledSize) {
    // The smaller of the two ratios to a 680 x 1210 design: 1080 / 680 is about 1.588 and 1920 /
    // 1210 about 1.587. With the size factor of 1.5 the copy ends at a scale of about 2.38.
    const float screenScale = 1920.0f / 1210; // the small scale of a 1080 x 1920 screen
    view->look = {"tools/big.png", false, -20, 1.5f, false};
    Node* bear = part("bear");
    press(centreOf(bear));
    const Vec2 finger = centreOf(bear) + Vec2(0, 40);
    moveTo(finger);

    engine::Sprite* copy = dragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), EffectLayer::getInstance());
    EXPECT_EQ(copy->getLocalZOrder(), DropView::COPY_Z_ORDER);
    // The finger holds the picture off its centre, four fifths along its width and one fifth along
    // its height, and it is this point that must lie under the finger.
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.8f, 0.2f));
    EXPECT_EQ(copy->getContentSize(), engine::Size(BIG_WIDTH, BIG_HEIGHT));
    EXPECT_EQ(worldPositionOf(copy), finger);
    // Each axis is fitted by itself, so the big picture first covers just the stick's width and
    // height, even if that distorts it until the spring evens the two scales out.
    EXPECT_FLOAT_EQ(view->startScale.x, STICK_WIDTH / BIG_WIDTH);
    EXPECT_FLOAT_EQ(view->startScale.y, STICK_HEIGHT / BIG_HEIGHT);
    // The copy starts out turned to 10 and swings through to the -20 asked for, so the start value
    // is not simply the requested tilt.
    EXPECT_FLOAT_EQ(view->startRotation, 10);

    bed.advance(DropView::SPRING_SECONDS);
    EXPECT_FLOAT_EQ(copy->getScaleX(), screenScale * 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), screenScale * 1.5f);
    EXPECT_FLOAT_EQ(copy->getRotation(), -20);
    EXPECT_EQ(played(DropView::DRAG_SOUND), 1u);
}

TEST_F(DropViewTest, LiftingTheFingerFliesTheCopyBackAndShowsTheNodeAtItsPlace) {
    // Both rounds lift the same bear in the same view, so the second one also depends on the first
    // having put everything back.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "source kept visible" : "source hidden");
        view->look.keepSourceVisible = keep;
        Node* bear = part("bear");
        Node* shadow = part("yingzi");
        liftUp(bear);
        EXPECT_EQ(bear->isVisible(), keep);
        EXPECT_EQ(shadow->isVisible(), keep);
        EXPECT_EQ(view->getDropNode(), bear);

        const Vec2 far = centreOf(bear) + Vec2(-200, 300);
        moveTo(far);
        EXPECT_EQ(worldPositionOf(dragCopy()), far);
        lift(far);
        // The arrival has to fall between the two checks: at 0.25 seconds the copy is still out
        // and more than half faded, and at 0.35 it is gone.
        bed.advance(0.25f);
        ASSERT_NE(dragCopy(), nullptr) << "still on its way";
        EXPECT_LT(dragCopy()->getOpacity(), 128);
        EXPECT_EQ(view->getDropNode(), bear) << "the drop node stays set until the copy is back";
        bed.advance(0.1f);
        EXPECT_EQ(dragCopy(), nullptr);
        EXPECT_TRUE(bear->isVisible());
        EXPECT_TRUE(shadow->isVisible());
        // A drag moves the copy alone; the bear has kept its layout position throughout.
        EXPECT_EQ(bear->getPosition(), BEAR_AT);
        EXPECT_EQ(view->getDropNode(), nullptr);
        EXPECT_EQ(view->getDropingView(), nullptr);
    }
}

// The second finger comes down before the first drag starts (a finger that lands during a
// drag is swallowed), and starts its own drag one frame into the first one's flight.
TEST_F(DropViewTest, ADragBegunDuringAFlyBackIsNotEndedByTheFirstCopysArrival) {
    // The doll makes the second drag one of a different node. The bear makes it a second drag of
    // the very node whose first copy is still flying home, where the first arrival must not show
    // it again.
    for (const char* second : {"doll", "bear"}) {
        SCOPED_TRACE(std::string("then ") + second);
        Node* bear = part("bear");
        Node* other = part(second);
        press(centreOf(other), 1);
        liftUp(bear, {0, 40}, 0);
        lift(centreOf(bear) + Vec2(0, 40), 0);
        // Forty points sideways is past the start distance, so this move turns the waiting finger
        // 1 into a drag while the first copy is in the air.
        moveTo(centreOf(other) + Vec2(40, 0), 1);
        engine::Sprite* secondCopy = view->getDropingView();
        ASSERT_NE(secondCopy, nullptr);

        // Long enough for the first copy to arrive. The drop node, the current copy and the hidden
        // source must all still belong to the second drag.
        bed.advance(DropView::FLY_BACK_SECONDS + 0.05f);
        EXPECT_EQ(view->getDropNode(), other);
        EXPECT_EQ(view->getDropingView(), secondCopy);
        EXPECT_EQ(dragCopy(), secondCopy) << "only the first copy is gone";
        EXPECT_FALSE(other->isVisible()) << "still being dragged";
        // When both drags are of the bear it is rightly still hidden, so its visibility counts
        // only in the round with the doll.
        EXPECT_TRUE(bear->isVisible() || other == bear);

        lift(centreOf(other) + Vec2(40, 0), 1);
        bed.advance(DropView::FLY_BACK_SECONDS + 0.05f);
        EXPECT_EQ(dragCopy(), nullptr);
        EXPECT_TRUE(other->isVisible());
        EXPECT_TRUE(bear->isVisible());
        EXPECT_EQ(view->getDropNode(), nullptr);
    }
}

// The copy shows the node itself, so the child still sees what she drags.
TEST_F(DropViewTest, APictureThatCannotBeLoadedGivesACopyOfTheNode) {
    view->look = {"tools/missing.png", false, 0, 1, false};
    liftUp(part("doll"));
    engine::Sprite* copy = dragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), dynamic_cast<engine::Sprite*>(part("doll"))->getTexture());
    EXPECT_EQ(copy->getContentSize(), part("doll")->getContentSize());
    // The children b, c, d and a come along as well, so the replacement is a full copy of the doll
    // and not just its texture.
    EXPECT_EQ(childNames(copy).size(), 4u);
    // The copy has the doll's own size, so fitting it to the node gives 1 on both axes.
    EXPECT_FLOAT_EQ(view->startScale.x, 1);
    EXPECT_FLOAT_EQ(view->startScale.y, 1);
}

TEST_F(DropViewTest, TheStreakFollowsTheCopyAndGoesAtTheLift) {
    view->look.trail = true;
    liftUp(part("bear"));
    // Searches the effect layer afresh on every call, because the streak is expected to disappear
    // during the test and a kept pointer would outlive it.
    const auto streaks = [] {
        std::vector<engine::MotionStreak*> found;
        for (Node* child : EffectLayer::getInstance()->getChildren())
            if (auto* streak = dynamic_cast<engine::MotionStreak*>(child)) found.push_back(streak);
        return found;
    };
    ASSERT_EQ(streaks().size(), 1u);
    EXPECT_FLOAT_EQ(streaks()[0]->getStrokeWidth(), 10);
    const Vec2 far = centreOf(part("bear")) + Vec2(100, 100);
    moveTo(far);
    // Streak and copy are both children of the effect layer, so their local positions can be
    // compared directly.
    EXPECT_EQ(streaks()[0]->getPosition(), dragCopy()->getPosition());
    lift(far);
    // No frame has run since the lift: the streak must go at once, although the copy still has its
    // flight ahead.
    EXPECT_TRUE(streaks().empty());
}

TEST_F(DropViewTest, WhileACopyIsOutTheBarStandsAsideAndOtherFingersReachNoView) {
    Node* nextMenu = ButtonLayer::getInstance()->getNextButton()->getParent();
    liftUp(part("bear"));
    press(centreOf(part("doll")), 1);
    // Sixty points is twice the start distance, so the doll would be lifted if this finger reached
    // the view.
    moveTo(centreOf(part("doll")) + Vec2(0, 60), 1);
    EXPECT_NE(view->getDropNode(), part("doll")) << "the second finger was swallowed";
    bed.advance(0.3f);
    EXPECT_EQ(nextMenu->getPosition(), Vec2(200, 0));

    lift(centreOf(part("bear")) + Vec2(0, 40));
    lift(centreOf(part("doll")), 1);
    // Covers the copy's flight home and the bar's return. Both fingers are up by now, and a third
    // id is used next so that no state of the earlier touches plays a part.
    bed.advance(0.35f);
    EXPECT_EQ(nextMenu->getPosition(), Vec2::ZERO);
    press(centreOf(part("doll")), 2);
    moveTo(centreOf(part("doll")) + Vec2(0, 60), 2);
    EXPECT_EQ(view->getDropNode(), part("doll")) << "touches pass again once the copy is back";
}

} // namespace
