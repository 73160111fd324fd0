// A paged tray: swipes against the one-seventh threshold, the arrows, the page following the
// finger and snapping back when a drag begins, the dots, the opening scroll and the folding.
#include "TrayProbe.h"

#include "engine/scene/Sprite.h"

using namespace toolkittest;

namespace {

// Each page has its tool at this same place within its group, so one screen point hits kouhong,
// meibi or toufa depending on the page in view. Tests use that to find out which page is showing.
const Vec2 LIPSTICK_AT(100, 150);
// Empty background: no tool there.
const Vec2 OPEN_BG(350, 40);
const Vec2 LEFT_AT(30, 150);
const Vec2 RIGHT_AT(670, 150);
const Vec2 FOLD_AT(350, 280);
// Must match the number of names in pagesLayout's tools array, which is indexed by page; a larger
// value would read past its end.
constexpr int PAGES = 3;
// A seventh of the 700-point window.
constexpr float THRESHOLD = 100;

std::string pagesLayout() {
    const std::string stick = "tools/stick.png";
    std::string pages;
    const char* tools[] = {"kouhong", "meibi", "toufa"};
    // Places the page groups side by side, 680 units apart: tool1 at 0, tool2 at 680 and tool3 at
    // 1360. Showing a page means shifting their parent left by the same amount.
    for (int page = 1; page <= PAGES; ++page)
        pages += std::string(page > 1 ? ", " : "") +
            group("tool" + std::to_string(page), {680.0f * float(page - 1), 0},
                  sprite(tools[page - 1], 1, stick, LIPSTICK_AT));
    return layoutFile("pages",
                      joined({sprite("bg", -1, "tools/bg.png", {350, 150}), group("tool", {0, 0}, pages),
                              sprite("left", -1, "tools/button.png", LEFT_AT, "\"visible\": false"),
                              sprite("right", -1, "tools/button.png", RIGHT_AT),
                              sprite("up", -1, "tools/button.png", FOLD_AT, "\"rotation\": 180")}));
}

class MoveToolViewTest : public ToolkitTest {
protected:
    MoveToolViewTest() {
        content.layout("pages.csb", pagesLayout());
        tray = PagedTray::create("pages.csb");
        // toufa on the last page is left out, so it is a tool that may be tapped but not dragged.
        tray->draggable = {"kouhong", "meibi"};
        // The number of pages is set before initPage lays them out. This first draw of page 1
        // records nothing in decoded, so the tests start from an empty list.
        tray->setMaxPage(PAGES);
        tray->initPage(false, false);
        screen->addChild(tray);
        bed.frame();
    }
    Node* part(const std::string& name) { return find(tray->getUINode(), name); }
    // Offset of the group that holds all pages: 0 with page 1 in view, -680 with page 2 and -1360
    // with page 3.
    float pagesX() { return part("tool")->getPositionX(); }
    // A negative dx pulls the pages left and so goes to the next page; a positive one goes back.
    void swipe(Vec2 from, float dx) { stroke({from, from + Vec2(dx, 0)}); }

    PagedTray* tray = nullptr;
};

TEST_F(MoveToolViewTest, ASwipeMustBeLongerThanASeventhOfTheWindowToTurnThePage) {
    EXPECT_EQ(tray->getDropType(), TOOL_DROP_TYPE::TOOL_DROP_PULL);
    // Exactly 100 points is not enough. The 101 points of the next swipe are, and the two together
    // pin the comparison as strictly greater.
    swipe(OPEN_BG, -THRESHOLD);
    EXPECT_EQ(tray->getCurrentPage(), 1);
    bed.advance(0.25f);
    EXPECT_EQ(pagesX(), 0) << "sprung back";
    EXPECT_TRUE(tray->decoded.empty());

    swipe(OPEN_BG, -(THRESHOLD + 1));
    // The page number and the arrows change at the lift; the pages themselves take a moment longer
    // to glide there.
    EXPECT_EQ(tray->getCurrentPage(), 2);
    EXPECT_TRUE(part("left")->isVisible());
    bed.advance(0.25f);
    EXPECT_EQ(pagesX(), -680);
    EXPECT_EQ(tray->decoded, std::vector<int>{2});

    swipe(OPEN_BG, THRESHOLD + 1);
    EXPECT_EQ(tray->getCurrentPage(), 1);
    EXPECT_FALSE(part("left")->isVisible());
    swipe(OPEN_BG, THRESHOLD + 50);
    EXPECT_EQ(tray->getCurrentPage(), 1) << "there is no page before the first";
    // The swipe before the first page added no entry: only real page changes are recorded.
    EXPECT_EQ(tray->decoded, (std::vector<int>{2, 1}));
}

TEST_F(MoveToolViewTest, ASwipeThatStartsOnAToolTurnsThePageAndIsNoTap) {
    // 101 points sideways is too far from the start for a tap, and with no upward travel it is no
    // pull either, so a page turn is all that remains.
    swipe(LIPSTICK_AT, -(THRESHOLD + 1));
    EXPECT_EQ(tray->getCurrentPage(), 2);
    EXPECT_TRUE(tray->taps.empty());
    EXPECT_TRUE(tray->dragsAsked.empty());
}

TEST_F(MoveToolViewTest, AnArrowTurnsOnePageIn02SecondsAndTheTouchStopsThere) {
    // The arrow acts as soon as it is touched. The 300 points dragged left afterwards would turn
    // another page if this touch were also followed as a swipe.
    press(RIGHT_AT);
    EXPECT_EQ(tray->getCurrentPage(), 2);
    EXPECT_EQ(played("jiantou.mp3"), 1u);
    moveTo(RIGHT_AT + Vec2(-300, 0));
    lift(RIGHT_AT + Vec2(-300, 0));
    EXPECT_EQ(tray->getCurrentPage(), 2) << "the arrow's touch is not a swipe";
    bed.advance(0.1f);
    EXPECT_GT(pagesX(), -680);
    bed.advance(0.15f);
    EXPECT_EQ(pagesX(), -680);
    EXPECT_TRUE(part("left")->isVisible());
    EXPECT_TRUE(part("right")->isVisible());

    bed.tap(RIGHT_AT);
    EXPECT_EQ(tray->getCurrentPage(), 3);
    EXPECT_FALSE(part("right")->isVisible());
    // The right arrow is hidden on the last page, so this tap does nothing. The list of decoded
    // pages confirms it by going straight from 3 back to 2.
    bed.tap(RIGHT_AT);
    bed.tap(LEFT_AT);
    EXPECT_EQ(tray->getCurrentPage(), 2);
    EXPECT_EQ(tray->decoded, (std::vector<int>{2, 3, 2}));
}

TEST_F(MoveToolViewTest, ThePageFollowsATouchedToolAndSnapsBackWhenTheToolIsPulledOut) {
    press(LIPSTICK_AT);
    moveTo(LIPSTICK_AT + Vec2(70, 20));
    EXPECT_EQ(pagesX(), 70);
    // The rise of 60 points is what pulls the tool out; the earlier move rose just 20 and was
    // still taken as moving the page.
    moveTo(LIPSTICK_AT + Vec2(80, 60));
    EXPECT_EQ(tray->dragsAsked, std::vector<std::string>{"kouhong"});
    ASSERT_NE(dragCopy(), nullptr);
    moveTo(LIPSTICK_AT + Vec2(200, 80));
    bed.advance(0.2f);
    EXPECT_EQ(pagesX(), 0);
    // The finger ends 200 points to the right, twice the swipe threshold, but the drag has already
    // claimed the touch.
    lift(LIPSTICK_AT + Vec2(200, 80));
    EXPECT_EQ(tray->getCurrentPage(), 1) << "a drag turns no page";
}

// The tray follows one finger: a second one that lands on the background meanwhile neither
// steals the first one's pull nor turns a page of its own.
TEST_F(MoveToolViewTest, ASecondFingerOnTheTrayIsNotTaken) {
    press(LIPSTICK_AT, 0);
    press(OPEN_BG, 1);
    // 150 points to the left would turn the page if this finger were followed.
    moveTo(OPEN_BG + Vec2(-(THRESHOLD + 50), 0), 1);
    moveTo(LIPSTICK_AT + Vec2(0, 70), 0);
    EXPECT_EQ(tray->dragsAsked, std::vector<std::string>{"kouhong"});
    lift(OPEN_BG + Vec2(-(THRESHOLD + 50), 0), 1);
    EXPECT_EQ(tray->getCurrentPage(), 1);
    lift(LIPSTICK_AT + Vec2(0, 70), 0);
    bed.advance(0.5f);
    EXPECT_EQ(dragCopy(), nullptr);

    // Uses the id that was refused before, to show that the refusal ended with the first finger's
    // touch.
    bed.tap(LIPSTICK_AT, 1);
    EXPECT_EQ(tray->taps, std::vector<std::string>{"kouhong"}) << "the tray takes a finger again";
}

// Pages lie 680 design units apart whatever the tray's scale.
TEST_F(MoveToolViewTest, ThePageFollowsTheFingerInTheTraysOwnUnits) {
    tray->getUINode()->setScale(2);
    bed.tap(RIGHT_AT * 2);
    bed.advance(0.25f);
    press(OPEN_BG * 2);
    moveTo(OPEN_BG * 2 + Vec2(90, 0));
    // The finger moves 90 screen points, which is 45 units in a tray drawn at twice its size,
    // counted from page 2 at -680.
    EXPECT_EQ(pagesX(), 45 - 680);
}

TEST_F(MoveToolViewTest, TheDotsMarkTheCurrentPageAndADrawWithoutChangeDecodesNothing) {
    tray->setCurrentPage(2);
    tray->initPage(false, false);
    tray->initPage(true, true);
    // Page 2 was drawn twice but is recorded once, because the second draw found the page
    // unchanged.
    EXPECT_EQ(tray->decoded, std::vector<int>{2});
    Node* dots = part(MoveToolView::DOTS_NAME);
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->getChildrenCount(), size_t(PAGES));
    std::vector<float> widths, xs;
    for (Node* dot : dots->getChildren()) {
        EXPECT_EQ(dot->getName(), "__sp");
        widths.push_back(dot->getContentSize().width);
        xs.push_back(dot->getPositionX());
    }
    EXPECT_EQ(widths, (std::vector<float>{16, 20, 16}));
    // (680 - 1.5 w pages) / 2 + 1.5 w (i - 1) + 0.75 w, with each dot's own width w.
    EXPECT_EQ(xs, (std::vector<float>{304 + 12, 295 + 30 + 15, 304 + 48 + 12}));
}

TEST_F(MoveToolViewTest, TheOpeningScrollRunsFromTheLastPageToTheFirst) {
    tray->initPage(false, true);
    EXPECT_EQ(pagesX(), -1360);
    // The scroll takes 0.4 seconds a page, so 1.2 for three. It is still moving at 1.1 seconds and
    // has ended by 1.25.
    bed.advance(PAGES * 0.4f - 0.1f);
    EXPECT_LT(pagesX(), 0);
    bed.advance(0.15f);
    EXPECT_EQ(pagesX(), 0);
}

// Half way through the three-page scroll, the second page shows.
TEST_F(MoveToolViewTest, AFingerOnTheTrayDuringTheOpeningScrollHoldsThePageItShows) {
    tray->initPage(false, true);
    bed.advance(0.6f);
    const float seen = pagesX();
    // Makes sure the scroll is near page 2 before going on, since the checks below depend on meibi
    // being the tool under the finger.
    ASSERT_NEAR(seen, -680, 20);
    press(LIPSTICK_AT);
    moveTo(LIPSTICK_AT + Vec2(10, 0));
    EXPECT_FLOAT_EQ(pagesX(), seen + 10) << "the tray follows the finger from where it stood";
    bed.advance(0.5f);
    EXPECT_FLOAT_EQ(pagesX(), seen + 10) << "the scroll has stopped";
    lift(LIPSTICK_AT + Vec2(10, 0));
    // Ten points of travel still count as a tap, and the tap goes to the tool that was in view,
    // not to the one on page 1, where the scroll was heading.
    EXPECT_EQ(tray->taps, std::vector<std::string>{"meibi"});
    EXPECT_EQ(tray->getCurrentPage(), 2);
    EXPECT_TRUE(part("left")->isVisible());
    bed.advance(0.25f);
    EXPECT_EQ(pagesX(), -680);

    // A tool pulled out during the scroll snaps its own page back, not the first.
    tray->setCurrentPage(1);
    // Starts the scroll over with page 1 as the current page, so ending on page 2 can only come
    // from the touch.
    tray->initPage(false, true);
    bed.advance(0.6f);
    press(LIPSTICK_AT);
    moveTo(LIPSTICK_AT + Vec2(0, 70));
    EXPECT_EQ(tray->dragsAsked, std::vector<std::string>{"meibi"});
    bed.advance(0.25f);
    EXPECT_EQ(pagesX(), -680);
    lift(LIPSTICK_AT + Vec2(0, 70));
    EXPECT_EQ(tray->getCurrentPage(), 2);
}

TEST_F(MoveToolViewTest, AFingerOnTheTrayWhileItGlidesToAPageHoldsItWhereItStands) {
    swipe(OPEN_BG, -(THRESHOLD + 1));
    bed.advance(0.1f);
    const float gliding = pagesX();
    // Guards the test itself: the tray must really be between two pages here, or holding it in
    // place would prove nothing.
    ASSERT_LT(gliding, -10);
    ASSERT_GT(gliding, -670);
    press(OPEN_BG);
    moveTo(OPEN_BG + Vec2(-10, 0));
    EXPECT_FLOAT_EQ(pagesX(), gliding - 10);
    lift(OPEN_BG + Vec2(-10, 0));
    // Ten points is far below the threshold, so the page stays the one chosen by the first swipe,
    // and letting go finishes the interrupted glide.
    EXPECT_EQ(tray->getCurrentPage(), 2);
    bed.advance(0.25f);
    EXPECT_EQ(pagesX(), -680);
}

TEST_F(MoveToolViewTest, TheToggleFoldsTheTrayDownAndUpAgain) {
    bed.tap(FOLD_AT);
    bed.advance(1.05f);
    EXPECT_FALSE(tray->getTrayShown());
    EXPECT_EQ(part("tool")->getPositionY(), -300);
    EXPECT_EQ(part("up")->getRotation(), 0);
    EXPECT_EQ(tray->getCurrentPage(), 1);

    // Runs 200 points left, which would be a swipe if it began on the background. Here the same
    // touch unfolds the tray again, as the checks after the wait show.
    stroke({FOLD_AT, FOLD_AT + Vec2(-200, 0)});
    EXPECT_EQ(tray->getCurrentPage(), 1) << "a touch on the toggle never swipes";
    bed.advance(1.05f);
    EXPECT_TRUE(tray->getTrayShown());
    EXPECT_EQ(part("tool")->getPositionY(), 0);
    EXPECT_EQ(part("up")->getRotation(), 180);
}

} // namespace
