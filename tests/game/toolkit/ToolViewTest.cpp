// A tray of tools: a tap against a pull against a drag, the clear and confirm buttons, tools
// that overlap, the recorded poses and the boxes put back, the slides and the tap reactions.
#include "TrayProbe.h"


#include "engine/events/EventListener.h"

using namespace partysalon;

using namespace toolkittest;

namespace {

// The tools' places double as touch points, because the groups in trayLayout all stand at the
// origin and a 700 x 1210 window shows the tray at its own scale.
const Vec2 LIPSTICK_AT(100, 150);
const Vec2 BRUSH_AT(200, 150);
// Two sticks 40 wide, 20 apart: they overlap from x = 300 to 320.
const Vec2 FRONT_AT(320, 150);
const Vec2 BACK_AT(300, 150);
const Vec2 BOX_AT(550, 150);
const Vec2 CONFIRM_AT(640, 330);
const Vec2 CLEAR_AT(640, 250);

// Names repeat on purpose: there are two shadows, and bg is both the tray's background and a tool.
// The tag ties a shadow to its tool, 1 for the lipstick and 7 for the box, whose two pictures
// share one place and one tag.
std::string trayLayout() {
    const std::string stick = "tools/stick.png";
    return layoutFile(
        "tray",
        joined(
            {sprite("bg", -1, "tools/bg.png", {350, 150}),
             group("tool", {0, 0},
                   group("tool1", {0, 0},
                         joined({sprite("yingzi", 1, stick, LIPSTICK_AT + Vec2(6, -6)),
                                 sprite("kouhong", 1, stick, LIPSTICK_AT), sprite("shuazi", 2, stick, BRUSH_AT),
                                 sprite("a", 3, stick, BACK_AT), sprite("b", 4, stick, FRONT_AT),
                                 sprite("noclick", 5, stick, {400, 150}), sprite("gai", 6, stick, {450, 150}),
                                 sprite("yingzi", 7, stick, BOX_AT + Vec2(6, -6)), sprite("heziguan", 7, stick, BOX_AT),
                                 sprite("hezikai", 7, stick, BOX_AT), sprite("bg", 8, stick, {650, 150})}))),
             sprite("qingchu", -1, "tools/button.png", CLEAR_AT),
             sprite("btn_ok", -1, "tools/button.png", CONFIRM_AT)}));
}

class ToolViewTest : public ToolkitTest {
protected:
    // Builds a new tray on each call and points the fixture at it, without removing the one
    // before. Passing std::nullopt leaves the choice of drop type to the tray.
    PlainTray* open(std::optional<TOOL_DROP_TYPE> type = TOOL_DROP_TYPE::TOOL_DROP_PULL, bool vertical = false) {
        content.layout("tray.csb", trayLayout());
        tray = PlainTray::create("tray.csb");
        tray->dropType = type;
        tray->setIsVertical(vertical);
        // bg is listed although it must not be dragged, so that a refusal comes from the tray's
        // own rule and not from this list.
        tray->draggable = {"kouhong", "shuazi", "bg", "qingchu"};
        screen->addChild(tray);
        bed.frame();
        return tray;
    }
    // The name alone would not do, since yingzi occurs with tag 1 and with tag 7.
    Node* tool(const std::string& name, int tag) {
        return GameHelper::getChildFromNodeByNameAndTag(tray->getUINode(), name, tag);
    }

    PlainTray* tray = nullptr;
};

TEST_F(ToolViewTest, APlainTrayDragsAToolAsSoonAsItIsTouched) {
    open(std::nullopt);
    EXPECT_EQ(tray->getDropType(), TOOL_DROP_TYPE::TOOL_DROP_TOUCH);
    press(LIPSTICK_AT);
    EXPECT_EQ(tray->dragsAsked, std::vector<std::string>{"kouhong"});
    ASSERT_NE(dragCopy(), nullptr);
    // Once the drag has begun the tray holds no clicked tool, which is why the lift in the same
    // spot is not a tap.
    EXPECT_EQ(tray->getClickNode(), nullptr);
    lift(LIPSTICK_AT);
    EXPECT_TRUE(tray->taps.empty()) << "a drag is no tap";
}

// Within 50 points on each axis, each distance cut to a whole number first.
TEST_F(ToolViewTest, ATouchThatWandersAndComesBackNearItsStartIsATap) {
    open();
    const struct {
        Vec2 end;
        bool tap;
    } cases[] = {
        {{50.9f, 0}, true}, {{51, 0}, false}, {{0, -50.9f}, true}, {{-51, 30}, false}, {{-50, 50}, true},
    };
    // 50.9 is cut to 50 and passes, while 51 fails even if the other axis is well inside. An end
    // at (-50, 50) passes although it is about 70.7 points away in a straight line.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ends at " << c.end.x << ", " << c.end.y);
        tray->taps.clear();
        // The way there may be long in any direction, as only the end counts for a tap. It rises
        // no more than 50 points above the start, which stays under the 60 that would begin a
        // drag.
        stroke({LIPSTICK_AT, LIPSTICK_AT + Vec2(-140, -80), LIPSTICK_AT + Vec2(150, 40), LIPSTICK_AT + c.end});
        EXPECT_EQ(tray->taps, c.tap ? std::vector<std::string>{"kouhong"} : std::vector<std::string>{});
        EXPECT_EQ(played("click_btn.mp3"), c.tap ? 1u : 0u);
        // Clears the record of sounds so that the next case counts its own click.
        bed.audio().clear();
    }
    EXPECT_TRUE(tray->dragsAsked.empty()) << "the pull distance was never reached";
}

TEST_F(ToolViewTest, OnlyAPullOutOfTheTrayStartsADrag) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "upright tray" : "lying tray");
        open(TOOL_DROP_TYPE::TOOL_DROP_PULL, vertical);
        // Along the tray, however far: a lying tray is pulled up, an upright one to the left.
        const Vec2 along = vertical ? Vec2(0, 1) : Vec2(1, 0);
        const Vec2 out = vertical ? Vec2(-1, 0) : Vec2(0, 1);
        press(BRUSH_AT);
        // These moves go far along the tray and then back and inward, and neither may start a
        // drag. The next two fix the limit: 59 points outward is too little, 60 is enough.
        moveTo(BRUSH_AT + along * 300);
        moveTo(BRUSH_AT - along * 300 - out * 200);
        moveTo(BRUSH_AT + out * 59);
        EXPECT_TRUE(tray->dragsAsked.empty());
        moveTo(BRUSH_AT + out * 60);
        EXPECT_EQ(tray->dragsAsked, std::vector<std::string>{"shuazi"});
        ASSERT_NE(dragCopy(), nullptr);
        moveTo(BRUSH_AT + out * 200);
        EXPECT_EQ(worldPositionOf(dragCopy()), BRUSH_AT + out * 200);
        lift(BRUSH_AT + out * 200);
        bed.advance(0.4f);
        // The next round opens another tray in the same place, so this one has to leave the screen
        // first.
        tray->removeFromParent();
    }
}

TEST_F(ToolViewTest, OfToolsThatOverlapTheOneLaterInItsGroupIsTaken) {
    open();
    // x = 310 lies on both sticks and goes to b, which comes later in the group. x = 290 lies on a
    // alone, which shows that a can be tapped where it is uncovered.
    bed.tap({310, 150});
    bed.tap({290, 150});
    EXPECT_EQ(tray->taps, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ToolViewTest, TheShadowTheLidAndNoClickPartsAreNeverPicked) {
    open();
    // The last point is (106, 88), aimed at the strip of shadow that its offset of (6, -6) leaves
    // showing below the lipstick.
    for (Vec2 at : {Vec2(400, 150), Vec2(450, 150), LIPSTICK_AT + Vec2(6, -62)}) {
        bed.tap(at);
    }
    EXPECT_TRUE(tray->taps.empty());
}

TEST_F(ToolViewTest, AToolNamedBgIsTouchedButNeitherTappedNorDragged) {
    open();
    stroke({{650, 150}, {650, 150}});
    // Rises 150 points, well beyond the pull distance, with bg on the list of draggable tools, and
    // still no drag is asked for.
    stroke({{650, 150}, {650, 300}});
    EXPECT_TRUE(tray->taps.empty());
    EXPECT_TRUE(tray->dragsAsked.empty());
    EXPECT_EQ(played("click_btn.mp3"), 0u);
}

TEST_F(ToolViewTest, TheConfirmButtonSendsItsMessageOnceAndTheTraySlidesOutDownward) {
    open();
    bed.tap(CONFIRM_AT);
    // The second tap comes while the tray is already on its way out; neither the message nor the
    // sound may be repeated.
    bed.tap(CONFIRM_AT);
    EXPECT_EQ(screen->messages, std::vector<std::string>{"tool_ok"});
    EXPECT_EQ(played("duigou.mp3"), 1u);
    EXPECT_TRUE(tray->taps.empty());
    bed.advance(0.5f);
    EXPECT_EQ(find(tray->getUINode(), "btn_ok")->getOpacity(), 0);
    EXPECT_FALSE(tray->isVisible());
    // 400 design points below, on a screen exactly the design's height.
    EXPECT_EQ(tray->getPosition(), Vec2(0, -400));
}

TEST_F(ToolViewTest, TheClearButtonIsTappedLikeATool) {
    open();
    bed.tap(CLEAR_AT);
    EXPECT_EQ(tray->taps, std::vector<std::string>{"qingchu"});
}

TEST_F(ToolViewTest, RestoringTheTrayPutsEveryToolBackAndClosesEveryBox) {
    open();
    // The open picture is drawn over the closed one, and both stand over the box's one shadow.
    tool("yingzi", 7)->setVisible(false);
    Node* lipstick = tool("kouhong", 1);
    lipstick->setPosition(10, 10);
    lipstick->setRotation(40);
    lipstick->setScale(2);
    lipstick->setOpacity(90);
    tray->onForeverJumpTool("shuazi", false);
    bed.advance(0.2f);
    // Confirms that the endless jump is running, so that its end after initTool means something.
    EXPECT_NE(tool("shuazi", 2)->getPosition(), BRUSH_AT) << "jumping";

    tray->initTool();
    // Lets time pass before looking: a jump that was only reset and not stopped would have moved
    // the brush away again.
    bed.advance(0.3f);
    EXPECT_EQ(lipstick->getPosition(), LIPSTICK_AT);
    EXPECT_EQ(lipstick->getRotation(), 0);
    EXPECT_EQ(lipstick->getScaleX(), 1);
    EXPECT_EQ(lipstick->getOpacity(), 255);
    EXPECT_EQ(tool("shuazi", 2)->getPosition(), BRUSH_AT);
    EXPECT_FALSE(tool("hezikai", 7)->isVisible());
    EXPECT_TRUE(tool("heziguan", 7)->isVisible());
    EXPECT_TRUE(tool("yingzi", 7)->isVisible()) << "the closed box keeps its shadow";
}

TEST_F(ToolViewTest, ATappedToolJumpsWithItsShadowHiddenMeanwhile) {
    open();
    tray->jumpOnTap = true;
    bed.tap(LIPSTICK_AT);
    // Looks once in mid-jump and once at 0.55 seconds, after the landing, when both the height and
    // the shadow must be back.
    bed.advance(0.25f);
    EXPECT_GT(tool("kouhong", 1)->getPositionY(), LIPSTICK_AT.y);
    EXPECT_FALSE(tool("yingzi", 1)->isVisible());
    bed.advance(0.3f);
    EXPECT_EQ(tool("kouhong", 1)->getPosition(), LIPSTICK_AT);
    EXPECT_TRUE(tool("yingzi", 1)->isVisible());
}

// A tray on the move takes no touch; it takes them again once it has come in.
TEST_F(ToolViewTest, TheTraySlidesInWithItsTouchesOff) {
    open();
    tray->addComeAction(TOOL_COME_ROTAION::TOOL_COME_DOWN);
    bed.frame();
    EXPECT_LT(tray->getPositionY(), -500);
    bed.advance(0.25f);
    // Aims at where the lipstick is at this moment, so the missing tap cannot be put down to
    // touching the wrong spot.
    bed.tap(worldPositionOf(tool("kouhong", 1)));
    EXPECT_TRUE(tray->taps.empty());
    bed.advance(0.3f);
    EXPECT_EQ(tray->getPosition(), Vec2::ZERO);
    bed.tap(LIPSTICK_AT);
    EXPECT_EQ(tray->taps, std::vector<std::string>{"kouhong"});

    tray->addExitAction(TOOL_COME_ROTAION::TOOL_EXIT_RIGHT);
    bed.advance(0.55f);
    EXPECT_FALSE(tray->isVisible());
    // 400 design points to the right, on a screen 700 points wide against the design's 680.
    EXPECT_NEAR(tray->getPositionX(), 411.765f, 0.001f);
    // Only x is stretched by the wider window, 400 * 700 / 680; sliding out to the right leaves
    // the height alone.
    EXPECT_EQ(tray->getPositionY(), 0);
}

} // namespace
