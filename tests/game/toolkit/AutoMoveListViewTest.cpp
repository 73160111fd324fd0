// The icon list: laying icons out, the drift and the hand scroll with the wrap-around pass in
// all four directions, a tap against a scroll, the selection marks, sliding in and out, the
// confirm and clear buttons and what an icon holds.
#include "ToolkitTestBed.h"

#include "game/toolkit/AutoMoveListView.h"
#include "game/toolkit/ListIconView.h"

#include <algorithm>

using namespace partysalon;

using namespace toolkittest;

namespace {

// Writes down its clicks in a log shared by the icons of a list.
class ProbeIcon : public ListIconView {
public:
    // The log is borrowed and has to outlive the icon's clicks. The number is what appears in the
    // log, so a test tells icons apart by it and not by their position in the list.
    static ProbeIcon* create(std::vector<std::string>* log, int number) {
        ProbeIcon* icon = engine::createAutoreleased<ProbeIcon>();
        icon->_log = log;
        icon->setIconNum(number);
        icon->setIconName("icon_test");
        return icon;
    }
    // The two overloads write different words because a tap calls both of them: tapping the second
    // icon must give "point 2" and then "click 2".
    void onClick(Vec2) override { _log->push_back("point " + std::to_string(getIconNum())); }
    void onClick() override { _log->push_back("click " + std::to_string(getIconNum())); }

private:
    std::vector<std::string>* _log = nullptr;
};

// Reads whichever layout the test registered, and replaces the clear event with a counter so that
// a test can tell one call from two.
class ProbeList : public WithLayout<AutoMoveListView> {
public:
    static ProbeList* create(const std::string& layout) { return engine::createAutoreleased<ProbeList>(layout); }
    void onQingChuEvent() override { ++clears; }
    int clears = 0;
};

// The region's corner and size for each orientation: a column at the right, a row at the bottom.
const Vec2 COLUMN_AT(550, 300);
const engine::Size COLUMN(120, 500);
const Vec2 ROW_AT(100, 100);
const engine::Size ROW(500, 120);
const Vec2 CONFIRM_AT(610, 860);
const Vec2 CLEAR_AT(610, 240);
// The list's background decides the slide: 140 wide, or 140 high for the row.
constexpr float SLIDE = 140 * 1.1f;

// Builds the layout the list is loaded from. The node "quyu" is the region the icons run through,
// and its size decides where the strip starts and where it wraps; the two buttons stand at the
// same points in both orientations.
std::string listLayout(bool horizontal) {
    const Vec2 at = horizontal ? ROW_AT : COLUMN_AT;
    const engine::Size area = horizontal ? ROW : COLUMN;
    return layoutFile(
        "list",
        joined({horizontal ? sprite("bg", -1, "list/bgh.png", {350, 160}) : sprite("bg", -1, "list/bg.png", {610, 550}),
                layoutNode("panel", "quyu", -1, "", at, "",
                           "\"size\": [" + std::to_string(area.width) + ", " + std::to_string(area.height) + "]"),
                sprite("btn_ok", -1, "tools/button.png", CONFIRM_AT),
                sprite("qingchu", -1, "tools/button.png", CLEAR_AT)}));
}

// Gives each test a screen with one list on it, and the click log that all of its icons share.
class AutoMoveListViewTest : public ToolkitTest {
protected:
    // A shown list of icons made from the pictures given, the drift stopped.
    ProbeList* open(AUTOMOVELIST_DIRECTION direction, const std::vector<std::string>& pictures, int markKind = 1) {
        const bool horizontal = direction == AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL;
        content.layout(horizontal ? "row.csb" : "column.csb", listLayout(horizontal));
        list = ProbeList::create(horizontal ? "row.csb" : "column.csb");
        screen->addChild(list);
        std::vector<ListIconView*> icons;
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Numbers start at 1 while icon() counts from 0, so icon(1) shows up in the log and in
            // marked() as 2.
            ProbeIcon* icon = ProbeIcon::create(&clicks, int(i) + 1);
            icon->setIsClickFlag(markKind);
            icon->addFile(pictures[i], 1);
            icon->retain();
            icons.push_back(icon);
        }
        list->addIconView(&icons, direction);
        list->setListVisible(true);
        // Waits out the slide-in, so that positions are read and touches land on a list that has
        // come to rest.
        bed.advance(0.55f);
        return list;
    }
    ListIconView* icon(size_t i) { return list->getIcons().at(i); }
    // Where each icon stands along the list, in list order.
    std::vector<float> places() {
        // Index i stays the same icon before and after a wrap, because wrapping changes an icon's
        // position and not its place in getIcons(). The values are therefore not sorted once the
        // strip has moved.
        std::vector<float> at;
        for (ListIconView* icon : list->getIcons())
            at.push_back(list->getDirection() == AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL
                             ? icon->getPositionX()
                             : icon->getPositionY());
        return at;
    }
    // An icon counts as selected when it has a child with the mark's name. The result holds icon
    // numbers, not indexes.
    std::vector<int> marked() {
        std::vector<int> numbers;
        for (ListIconView* icon : list->getIcons())
            if (icon->getChildByName(ListIconView::MARK_NAME)) numbers.push_back(icon->getIconNum());
        return numbers;
    }

    ProbeList* list = nullptr;
    std::vector<std::string> clicks;
};

const std::vector<std::string> SIX_SMALL(6, "icons/small.png");

TEST_F(AutoMoveListViewTest, IconsLieEdgeToEdgeFromTheStartOfTheRegionEachTakingAtLeastAHundred) {
    const std::vector<std::string> pictures = {"icons/small.png", "icons/tall.png", "icons/small.png"};
    // The column fills downwards from its top at 500. The first small icon takes 100 and is
    // centred at 450; the tall one takes its 143, from 400 to 257, with its centre at 328.5; the
    // last is centred at 257 - 50 = 207. The sum, 100 + 143 + 100, is the 343 checked below.
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, pictures);
    // The small icons are 66 high, the tall one 143.
    EXPECT_EQ(places(), (std::vector<float>{450, 328.5f, 207}));
    EXPECT_EQ(icon(1)->getPositionX(), COLUMN.width / 2);
    EXPECT_EQ(list->getCurrentSize(), 343);
    // open() only points list at a new object, so the old list has to leave the screen here or it
    // would stay there beneath the next one.
    list->removeFromParent();

    // The row fills from the left instead. The tall picture is only 88 wide here, so it too takes
    // a hundred.
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, pictures);
    // All three are narrower than a hundred.
    EXPECT_EQ(places(), (std::vector<float>{50, 150, 250}));
    EXPECT_EQ(icon(0)->getPositionY(), ROW.height / 2);
    EXPECT_EQ(list->getCurrentSize(), 300);
}

// The icons, 100 apart, must stay 100 apart around the ring however they wrap.
void expectClosedRing(const std::vector<float>& places) {
    std::vector<float> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    // The ASSERT leaves this helper at the first gap but not the test that called it, so one
    // broken ring gives one message per call.
    for (size_t i = 1; i < sorted.size(); ++i) ASSERT_NEAR(sorted[i] - sorted[i - 1], 100, 0.01f) << "at " << i;
}

TEST_F(AutoMoveListViewTest, TheStripWrapsAroundWithoutAGapInEveryDirection) {
    const struct {
        const char* name;
        AUTOMOVELIST_DIRECTION direction;
        Vec2 hand; // zero: the drift
    } cases[] = {
        {"drifting left", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, {}},
        {"scrolled right", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, {10, 0}},
        {"scrolled left", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, {-10, 0}},
        {"drifting up", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, {}},
        {"scrolled down", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, {0, -10}},
        {"scrolled up", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.direction, SIX_SMALL);
        const std::vector<float> start = places();
        int wraps = 0;
        auto watch = [&](std::vector<float>& before) {
            const std::vector<float> now = places();
            // The hand moves an icon by 10 a step and the sideways drift by 0.3 a frame, while a
            // wrap throws it by about the 600 of the whole ring. A change of more than 50 can
            // therefore only be a wrap.
            for (size_t i = 0; i < now.size(); ++i) wraps += std::fabs(now[i] - before[i]) > 50;
            expectClosedRing(now);
            before = now;
        };
        std::vector<float> before = start;
        if (c.hand == Vec2::ZERO) {
            list->setAutoEnable(true);
            // At 0.3 a frame the first icon of the row wraps in frame 334 and the second some 333
            // frames later, so 800 frames leave room for the two wraps required below.
            for (int frame = 0; frame < 800; ++frame) {
                bed.frame();
                watch(before);
            }
        } else {
            Vec2 finger = centreOf(icon(2));
            press(finger);
            // Eighty steps of 10 carry the finger 800 points. Even without the first 50, which
            // still count as a possible tap, that is more than the ring's 600.
            for (int step = 0; step < 80; ++step) {
                finger = finger + c.hand;
                moveTo(finger);
                watch(before);
            }
            lift(finger);
        }
        // Guards the ring check itself: a strip that never moved would also keep its icons 100
        // apart.
        EXPECT_GE(wraps, 2);
        list->removeFromParent();
    }
}

// One quick move of the finger carries several icons past the end at once; every one of them
// wraps in that move, so the strip still fills the region from its start.
TEST_F(AutoMoveListViewTest, AQuickSwipeWrapsEveryIconItCarriesPastTheEnd) {
    const struct {
        const char* name;
        AUTOMOVELIST_DIRECTION direction;
        Vec2 swipe;
    } cases[] = {
        {"down", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, {0, -330}},
        {"up", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, {0, 330}},
        {"right", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, {330, 0}},
        {"left", AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, {-330, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.direction, SIX_SMALL);
        const Vec2 start = centreOf(icon(2));
        // The swipe's direction with length 1, so the same few lines can first cross the tap limit
        // and then swipe in each of the four directions.
        const Vec2 toward = c.swipe * (1 / c.swipe.length());
        press(start);
        moveTo(start + toward * 50); // from here on the finger scrolls
        // A single move of 330 points, more than three icons of 100, so wrapping one icon per move
        // would not be enough.
        moveTo(start + toward * 50 + c.swipe);
        lift(start + toward * 50 + c.swipe);
        const std::vector<float> now = places();
        expectClosedRing(now);
        // Six icons of 100 on a region 500 long: the strip runs from the region's start.
        const auto [lowest, highest] = std::minmax_element(now.begin(), now.end());
        if (c.direction == AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL) {
            // The top edge is at 500 and an icon reaches 50 to either side of its centre. A
            // highest centre below 450 would leave a gap under the edge, and one above 550 would
            // be an icon that is wholly outside and was not wrapped.
            EXPECT_GE(*highest, COLUMN.height - 50);
            EXPECT_LE(*highest, COLUMN.height + 50);
        } else {
            // The same limits at the row's left edge, which is at 0: above 50 there is a gap,
            // below -50 an icon has been left outside.
            EXPECT_LE(*lowest, 50);
            EXPECT_GE(*lowest, -50);
        }
        list->removeFromParent();
    }
}

TEST_F(AutoMoveListViewTest, AnIconWrapsOnlyOnceFullyPastTheFrontOfTheDrift) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, SIX_SMALL);
    list->setAutoEnable(true);
    // The first icon stands at 50 and leaves when its centre passes -50.
    bed.advance(333.0f / 60);
    // After 333 frames of 0.3 the icon has gone 99.9 points, from 50 to -49.9, and still has a
    // sliver inside. The next frame takes it past -50.
    EXPECT_NEAR(icon(0)->getPositionX(), -49.9f, 0.01f);
    bed.frame();
    // The wrapped icon is placed relative to the last one, 100 behind it, so the spacing holds
    // however far the strip has drifted.
    EXPECT_NEAR(icon(0)->getPositionX(), icon(5)->getPositionX() + 100, 0.01f);
    EXPECT_GT(icon(0)->getPositionX(), 500) << "behind the last icon, past the region's end";
}

// A touch on an icon may wander up to 49 points on each axis; at 50 it scrolls.
TEST_F(AutoMoveListViewTest, ATouchThatSlides49IsATapAndOneThatSlides50Scrolls) {
    for (const auto& [slide, tap] :
         std::vector<std::pair<Vec2, bool>>{{{49, 0}, true}, {{0, -49}, true}, {{50, 0}, false}, {{-30, 50}, false}}) {
        SCOPED_TRACE(testing::Message() << slide.x << ", " << slide.y);
        open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL);
        list->setAutoEnable(true);
        // Both logs outlive the loop's lists, so they are emptied for each case. Clearing the
        // audio log after open() also drops what showing the list played.
        clicks.clear();
        bed.audio().clear();
        const Vec2 on = centreOf(icon(1));
        press(on);
        moveTo(on + slide);
        EXPECT_EQ(list->isDrifting(), tap) << "a scroll stops the drift";
        lift(on + slide);
        EXPECT_EQ(clicks, tap ? (std::vector<std::string>{"point 2", "click 2"}) : std::vector<std::string>{});
        // A scroll must leave no mark behind, even though the finger came down on an icon and was
        // lifted over the list.
        EXPECT_EQ(marked(), tap ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(played("click_list.mp3"), tap ? 1u : 0u);
        EXPECT_TRUE(list->isDrifting()) << "the drift goes on after the touch";
        list->removeFromParent();
    }
}

// The list follows one finger: a second one that lands and moves meanwhile must not make the
// icons leap by the distance between the two fingers.
TEST_F(AutoMoveListViewTest, ASecondFingerOnTheListIsNotTaken) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL);
    list->setAutoEnable(true);
    const Vec2 on = centreOf(icon(1));
    press(on, 0);
    // Sixty points are past the tap limit, so the list is already scrolling when the icon's place
    // is noted.
    moveTo(on + Vec2(0, -60), 0);
    const float before = icon(1)->getPositionY();
    press(on + Vec2(0, -200), 1);
    moveTo(on + Vec2(0, -70), 0);
    moveTo(on + Vec2(0, -205), 1);
    // Only the first finger's way from -60 to -70 may count, which is 10 points down. A list that
    // took up the second finger as well would jump by the 135 points between -70 and -205.
    EXPECT_FLOAT_EQ(icon(1)->getPositionY(), before - 10);
    // The second finger leaves first, and its release must not be taken for the end of the first
    // one's touch or for a tap.
    lift(on + Vec2(0, -205), 1);
    lift(on + Vec2(0, -70), 0);
    EXPECT_TRUE(clicks.empty());

    bed.tap(centreOf(icon(1)), 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"point 2", "click 2"})) << "the list takes a finger again";
}

// A small icon is 66 wide, so its box ends 33 points from the centre, and the finger's circle has
// to reach at least 12 points further for this tap to hit.
TEST_F(AutoMoveListViewTest, AFingerNearAnIconPicksIt) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL);
    // 45 points left of the first icon's centre: outside its box, inside the finger's circle.
    bed.tap(worldPositionOf(icon(0)) + Vec2(-45, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"point 1", "click 1"}));
}

TEST_F(AutoMoveListViewTest, WithTheDriftSwitchedOffTheListNeitherDriftsNorScrolls) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_HORIZONTAL, SIX_SMALL);
    // An explicit false also blocks the hand. It is not the same as never calling this: the swipe
    // test above scrolls a list on which it was not called.
    list->setAutoEnable(false);
    const std::vector<float> start = places();
    // A stroke of 300 points is far past the tap limit, so it may not end as a click either,
    // although scrolling is off.
    stroke({centreOf(icon(1)), centreOf(icon(1)) + Vec2(300, 0)});
    bed.advance(1);
    EXPECT_EQ(places(), start);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(AutoMoveListViewTest, TapsMoveTheMarkFromIconToIcon) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL, kind);
        bed.tap(centreOf(icon(0)));
        bed.tap(centreOf(icon(2)));
        // Marking the third icon has to take the mark off the first, so exactly one number is
        // left.
        EXPECT_EQ(marked(), std::vector<int>{3});
        const Node* mark = icon(2)->getChildByName(ListIconView::MARK_NAME);
        EXPECT_EQ(mark->getLocalZOrder(), -1) << "behind the icon";
        if (kind == 1) {
            // The middle of a 66 by 66 icon, so this kind of mark turns around the icon's centre.
            EXPECT_EQ(mark->getPosition(), Vec2(33, 33));
            bed.advance(1);
            // A quarter turn in a second. The tolerance of 2 degrees absorbs a frame more or less.
            EXPECT_NEAR(mark->getRotation(), 90, 2) << "turning";
        } else {
            // The other kind stands on the icon's lower edge: its own bottom centre is placed at
            // the middle of the 66 points of width, at height 0.
            EXPECT_EQ(mark->getAnchorPoint(), Vec2(0.5f, 0));
            EXPECT_EQ(mark->getPosition(), Vec2(33, 0));
        }
        list->removeFromParent();
    }
}

TEST_F(AutoMoveListViewTest, TheClearButtonTakesEveryMarkAway) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL);
    bed.tap(centreOf(icon(3)));
    bed.tap(CLEAR_AT);
    EXPECT_TRUE(marked().empty());
    // The one tap has to do both: remove the mark and call the list's clear event exactly once.
    EXPECT_EQ(list->clears, 1);
    EXPECT_EQ(played("duigou.mp3"), 1u);
}

TEST_F(AutoMoveListViewTest, TheConfirmButtonAnswersOnceAndTheListSlidesAway) {
    open(AUTOMOVELIST_DIRECTION::AUTOMOVELIST_VERTICAL, SIX_SMALL);
    Node* confirm = find(list->getUINode(), "btn_ok");
    bed.tap(CONFIRM_AT);
    // Falls into the slide-out started by the first tap, while the button is still on the screen.
    // It may send no second message and play no second sound.
    bed.tap(CONFIRM_AT);
    EXPECT_EQ(screen->messages, std::vector<std::string>{AutoMoveListView::CONFIRM_MESSAGE});
    EXPECT_EQ(played("duigou.mp3"), 1u);
    // The list counts as not shown from the moment of the confirm, while isVisible() turns false
    // only after the slide has finished.
    EXPECT_FALSE(list->getListShown());
    bed.advance(0.55f);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(confirm->isVisible());
    // The button is hidden but already back at full opacity and size, so it appears whole when it
    // is next made visible.
    EXPECT_EQ(confirm->getOpacity(), 255);
    EXPECT_EQ(confirm->getScaleX(), 1);
    bed.tap(centreOf(icon(0)));
    EXPECT_TRUE(clicks.empty()) << "a hidden list takes no touch";
}

TEST_F(AutoMoveListViewTest, TheFirstShowSlidesInFromOffScreenAndLaterOnesFromWhereTheHideLeftIt) {
    // Set up by hand because open() would wait until the slide is over. The list has no icons
    // here, as the slide depends on the background alone.
    content.layout("column.csb", listLayout(false));
    list = ProbeList::create("column.csb");
    screen->addChild(list);
    list->setListVisible(true);
    bed.frame();
    // One frame in, the list must still be more than half of the 154 points away, which shows that
    // it started off screen and did not simply appear in place.
    EXPECT_GT(list->getPositionX(), SLIDE * 0.5f) << "coming in from the right";
    bed.advance(0.5f);
    EXPECT_EQ(list->getPosition(), Vec2::ZERO);
    EXPECT_EQ(played("daojuchuxian.mp3"), 1u);

    list->setListVisible(false);
    bed.advance(0.2f);
    const float halfway = list->getPositionX();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, SLIDE);
    // Shown again in the middle of hiding. The list has to turn back from where it stands, so one
    // frame later it is nearer than halfway and has not jumped out to 154 first.
    list->setListVisible(true);
    bed.frame();
    EXPECT_LT(list->getPositionX(), halfway);
    bed.advance(0.5f);
    EXPECT_EQ(list->getPosition(), Vec2::ZERO);

    list->setListVisible(false);
    bed.advance(0.55f);
    EXPECT_FALSE(list->isVisible());
    // A finished hide leaves the list at the full 154 points, 140 times 1.1, which is where the
    // next show sets out from.
    EXPECT_NEAR(list->getPositionX(), SLIDE, 0.01f);
}

TEST_F(AutoMoveListViewTest, AnIconIsSizedByItsFirstPictureAndCarriesItsBadge) {
    ProbeIcon* icon = ProbeIcon::create(&clicks, 1);
    icon->addFile("icons/tall.png", 0.5f);
    // The size is the picture's 80 by 130, enlarged by 1.1 and then multiplied by the scale passed
    // in: 44 by 71.5. The picture sits in the middle of that, at 22 and 35.75.
    EXPECT_EQ(icon->getContentSize(), engine::Size(80 * 1.1f * 0.5f, 130 * 1.1f * 0.5f));
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(icon->getFileName(), "icons/tall.png");
    icon->addFile("icons/small.png", 1);
    EXPECT_EQ(icon->getContentSize(), engine::Size(80 * 1.1f * 0.5f, 130 * 1.1f * 0.5f)) << "only the first sizes it";
    Node* picture = icon->getChildByName(ListIconView::PICTURE_NAME);
    EXPECT_EQ(picture->getScaleX(), 0.5f);
    EXPECT_EQ(picture->getPosition(), Vec2(22, 35.75f));

    icon->addBgFile("icons/badge.png");
    const Node* badge = icon->getChildByName(ListIconView::BADGE_NAME);
    // The badge stands 20 points right of the icon's centre line and 10 above its lower edge. It
    // is scaled to a width of 30 whatever its picture measures, and its order of 1 draws it over
    // the picture, while a mark at -1 lies behind.
    EXPECT_EQ(badge->getPosition(), Vec2(22 + 20, 10));
    EXPECT_FLOAT_EQ(badge->getScaleX() * badge->getContentSize().width, 30);
    EXPECT_EQ(badge->getLocalZOrder(), 1);

    ProbeIcon* pair = ProbeIcon::create(&clicks, 2);
    pair->addMoreNode(engine::Sprite::create("icons/small.png"), engine::Sprite::create("icons/small.png"), 120, 80);
    // The two pictures share the 120 by 80 area half and half: each is centred in its own 60
    // points of width, at 30 and 90, and at half the height.
    EXPECT_EQ(pair->getChildByName("icon1")->getPosition(), Vec2(30, 40));
    EXPECT_EQ(pair->getChildByName("icon2")->getPosition(), Vec2(90, 40));
}

} // namespace
