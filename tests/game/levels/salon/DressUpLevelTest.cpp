// The dress-up level through real taps: tray buttons toggle their lists, move the girl aside and
// zoom on her head; items are put on, stored and saved; the secret item pays every time; the
// seventh category reveals the list's confirm button.
#include "SalonTestBed.h"

#include "support/StoreCommits.h"

#include <algorithm>
#include <ostream>

#include "engine/store/UserDefault.h"
#include "engine/ui/MenuItemImage.h"

using namespace salontest;

namespace {

// Fixture that enters the level anew for each test. The tray's buttons choose a category, the list
// shows its items, and the level holds the girl who wears them; the tests tap the first two and
// look for the effect on all three.
class DressUp : public SalonTest {
protected:
    // The base is set up first, since entering the level depends on it. A failed ASSERT here keeps
    // the test body from running, so the tests can use level without checking it again.
    void SetUp() override {
        SalonTest::SetUp();
        level = enter<QIRAGAMEZhuangBanView>(CURRENTSCENE::SCENE_ZHUANGBAN);
        ASSERT_NE(level, nullptr);
        list = level->getList();
        tray = level->getTray();
    }
    void tapButton(const std::string& name) { tapNode(find(tray->getUINode(), name)); }
    // Two nodes with different jobs: this one steps aside and carries the clothes, while body() is
    // the one that is scaled for the zoom.
    Node* girl() { return find(level->getUINode(), "nv"); }
    Node* body() { return find(level->getUINode(), "ren"); }

    QIRAGAMEZhuangBanView* level = nullptr;
    QIRAGAMEZhuangBanListView* list = nullptr;
    QIRAGAMEZhuangBanToolView* tray = nullptr;
};

TEST_F(DressUp, ATrayButtonTogglesItsListAndTheGirlAndTheTrayStepAside) {
    tapButton("toufa");
    // The moves and the zoom need time to finish; positions and scales are compared exactly, so
    // they are read only after 0.6 seconds.
    bed.advance(0.6f);
    EXPECT_EQ(list->getCurrentList(), QIRAGAMEZhuangBan_LIST::ZHUANGBAN_TOUFA);
    EXPECT_TRUE(list->getListShown());
    EXPECT_EQ(list->getIcons().size(), 16u);
    EXPECT_FLOAT_EQ(girl()->getPositionX(), QIRAGAMEZhuangBanView::GIRL_LIST_OPEN_X);
    EXPECT_EQ(tray->getUINode()->getPosition(), tray->getListOpenPosition());
    // The tray moves by 160 units scaled by 1920 / 1210, which comes to about 253.9.
    EXPECT_FLOAT_EQ(tray->getNormalPosition().x - tray->getListOpenPosition().x, 160 * 1920.0f / 1210);

    // Kept only to compare addresses: the same first icon after closing and opening again means
    // the icons were reused.
    const ListIconView* first = list->getIcons().front();
    tapButton("toufa");
    bed.advance(0.6f);
    EXPECT_FALSE(list->getListShown());
    EXPECT_FLOAT_EQ(girl()->getPositionX(), QIRAGAMEZhuangBanView::GIRL_NORMAL_X);
    EXPECT_EQ(tray->getUINode()->getPosition(), tray->getNormalPosition());

    tapButton("toufa");
    bed.advance(0.6f);
    EXPECT_TRUE(list->getListShown());
    EXPECT_EQ(list->getIcons().front(), first) << "opened again, not rebuilt";
}

TEST_F(DressUp, HairAndJewelleryZoomOnTheHeadAndClothesZoomBackOut) {
    tapButton("toufa");
    bed.advance(0.6f);
    EXPECT_FLOAT_EQ(body()->getScaleX(), 1.5f);
    // A different button while a list is open switches to its list; only a second tap on the same
    // button closes it.
    tapButton("lianyi");
    bed.advance(0.6f);
    EXPECT_FLOAT_EQ(body()->getScaleX(), 1.0f);
    EXPECT_EQ(list->getCurrentList(), QIRAGAMEZhuangBan_LIST::ZHUANGBAN_LIANYI);
    EXPECT_EQ(list->getIcons().size(), 24u);
    tapButton("erhuan");
    bed.advance(0.6f);
    EXPECT_FLOAT_EQ(body()->getScaleX(), 1.5f);
}

TEST_F(DressUp, AChosenItemIsWornStoredAndSaved) {
    tapButton("lianyi");
    bed.advance(0.6f);
    tapIcon(list, 5);
    EXPECT_EQ(DataManager::getInstance()->getLianYiQIRAGAME(), 5);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lianyi"), 5);
    // A dress is drawn as two sprites, yifu and yifu_qian, and both must change together.
    // Comparing texture pointers relies on sprites from the same path sharing one texture.
    auto* dress = dynamic_cast<engine::Sprite*>(find(girl(), "yifu"));
    auto* front = dynamic_cast<engine::Sprite*>(find(girl(), "yifu_qian"));
    ASSERT_TRUE(dress && front);
    EXPECT_EQ(dress->getTexture(), engine::Sprite::create("w_huanzhuangguan/w_huanzhuang/w_hyyf_5.png")->getTexture());
    EXPECT_EQ(front->getTexture(), engine::Sprite::create("w_huanzhuangguan/w_huanzhuang/w_hyyfq_5.png")->getTexture());
    // Index 2 stands for the dresses here, as it does in setBonusPick below.
    EXPECT_EQ(tray->getStepFlags()[2], true) << "the dresses' step";
}

// One row of the bonus test: the dress number set as the secret one, and the stars expected after
// dress 1 has been chosen three times.
struct BonusCase {
    int pick;
    int starsAfterThreeTaps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BonusCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BonusCase& c, std::ostream* out) { *out << "pick " << c.pick; }

class DressBonus : public DressUp, public ::testing::WithParamInterface<BonusCase> {};

// Dress 1 is neither sold nor behind a video; 25 is past the last of the 24 dresses.
TEST_P(DressBonus, TheSecretDressPaysEachTimeItIsChosen) {
    // Fixes the secret dress before the list is opened, so the outcome does not depend on chance.
    list->setBonusPick(2, GetParam().pick);
    tapButton("lianyi");
    bed.advance(0.6f);
    // The difference is tested, so the stars the player starts with do not matter.
    const int before = stars();
    for (int tap = 0; tap < 3; ++tap) tapIcon(list, 1);
    EXPECT_EQ(stars() - before, GetParam().starsAfterThreeTaps);
}

TEST_F(DressUp, TheSecretDressAndItsStarsAreOneCommit) {
    list->setBonusPick(2, 1);
    tapButton("lianyi");
    bed.advance(0.6f);
    const int before = stars();
    // Created after the list is open and right before the tap, so only what the tap stores is
    // recorded. Dress and stars must appear as a single entry, 1 and two more stars; saving them
    // one after the other would give two entries.
    const testsupport::StoreCommits commits({"lianyi", "star_count"});
    tapIcon(list, 1);
    EXPECT_EQ(commits.seen(), (testsupport::StoreCommits::Seen{{"1", std::to_string(before + 2)}}));
}

// With pick 1 the three taps pay 2 stars each, 6 in all. Picks 25 and 0 match no dress in the
// list, so nothing is paid.
INSTANTIATE_TEST_SUITE_P(Picks, DressBonus, ::testing::Values(BonusCase{1, 6}, BonusCase{25, 0}, BonusCase{0, 0}));

TEST_F(DressUp, TheSeventhCategoryRevealsTheConfirmButtonWithAPopAndAPulse) {
    Node* confirm = find(list->getUINode(), "btn_ok");
    ASSERT_NE(confirm, nullptr);
    const char* buttons[] = {"toufa", "toushi", "xianglian", "erhuan", "lianyi", "xiezi", "shouna"};
    for (const char* button : buttons) {
        // Checked before each choice, so on the last round it proves that six categories are not
        // yet enough.
        EXPECT_FALSE(confirm->isVisible()) << "before " << button;
        tapButton(button);
        bed.advance(0.6f);
        tapIcon(list, 1);
    }
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_TRUE(tray->getRevealShown());
    bed.advance(0.5f);
    // The pulse is detected by two samples of the scale 0.4 seconds apart, after the pop has had
    // time to end. A change to the pulse's timing could make the two samples equal.
    const float popped = confirm->getScaleX();
    bed.advance(0.4f);
    EXPECT_NE(confirm->getScaleX(), popped) << "pulsing";

    tapNode(confirm);
    bed.advance(1.0f);
    EXPECT_FALSE(list->getListShown());
    EXPECT_FLOAT_EQ(body()->getScaleX(), 1.0f);
    EXPECT_FALSE(tray->isVisible()) << "slid out to the right";
}

TEST_F(DressUp, TheNextButtonIsThereFromTheStart) {
    EXPECT_TRUE(ButtonLayer::getInstance()->getNextButton()->isVisible());
}

// The list's window fills its panel but for the frame: a finger on the panel above or below the
// icons is still on the list and does not put it away.
TEST_F(DressUp, ATapOnTheListsPanelKeepsTheListOpen) {
    tapButton("lianyi");
    bed.advance(0.6f);
    ASSERT_TRUE(list->getListShown());
    list->setAutoEnable(false);
    Node* panel = find(list->getUINode(), "bg");
    const engine::Size size = panel->getContentSize();
    // One tap 20 units below the panel's top edge and one 20 above its bottom edge, both at half
    // its width.
    for (float y : {size.height - 20, 20.0f}) {
        bed.tap(panel->convertToWorldSpace(Vec2(size.width / 2, y)));
        bed.advance(0.6f);
        EXPECT_TRUE(list->getListShown()) << "at " << y;
    }
}

// With the banner showing, the screens stand one banner higher while the button bar stays: the
// tray's top button and the top of the list's window must stay clear of the next button, or a
// child reaching for the hair leaves the level.
class DressUpUnderTheBar : public SalonTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    // The screen size has to be known when the base is constructed. GoogleTest sets the parameter
    // before it creates the fixture, so GetParam already works here.
    DressUpUnderTheBar() : SalonTest(GetParam()) {}
    void SetUp() override {
        SalonTest::SetUp();
        // The banner is loaded before the level is entered, and the assertion below makes sure the
        // screens really were lifted; without that lift the taps would prove nothing about the
        // overlap.
        loadBanner();
        level = enter<QIRAGAMEZhuangBanView>(CURRENTSCENE::SCENE_ZHUANGBAN);
        ASSERT_NE(level, nullptr);
        ASSERT_GT(MainLayer::getInstance()->getPositionY(), 0) << "the banner shows";
    }
    QIRAGAMEZhuangBanView* level = nullptr;
};

TEST_P(DressUpUnderTheBar, EveryTrayButtonAndTheListsTopIconTakeTheirTap) {
    QIRAGAMEZhuangBanToolView* tray = level->getTray();
    QIRAGAMEZhuangBanListView* list = level->getList();
    for (const char* button : {"toufa", "toushi", "xianglian", "erhuan", "lianyi", "xiezi", "shouna"}) {
        SCOPED_TRACE(button);
        tapNode(find(tray->getUINode(), button));
        bed.advance(0.6f);
        // Asserted rather than expected: if the next button took the tap, the level is being left
        // and the remaining steps would make no sense.
        ASSERT_FALSE(ButtonLayer::getInstance()->isNextBusy()) << "the next button took the tap";
        EXPECT_TRUE(list->getListShown());
        // The top of the list's window, where the drifting icons pass.
        list->setAutoEnable(false);
        Node* region = find(list->getUINode(), AutoMoveListView::REGION_NAME);
        const engine::Size size = region->getContentSize();
        // Ten units below the top edge of the list's window, the part that comes nearest to the
        // next button.
        bed.tap(region->convertToWorldSpace(Vec2(size.width / 2, size.height - 10)));
        bed.frame();
        ASSERT_FALSE(ButtonLayer::getInstance()->isNextBusy()) << "the next button took the list's tap";
        // A second tap on the same button closes the list, so each round starts with it put away.
        tapNode(find(tray->getUINode(), button));
        bed.advance(0.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DressUpUnderTheBar,
                         ::testing::Values(engine::Size{1080, 1920}, engine::Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<engine::Size>& screen) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names. The cast to int gives 1080x1920, while to_string on the
                             // float would bring in a decimal point.
                             return std::to_string(int(screen.param.width)) + "x" +
                                 std::to_string(int(screen.param.height));
                         });

} // namespace

// Badges on the pack's lists: each star badge lies wholly on its own icon and on no other.
TEST_F(DressUp, EveryStarBadgeLiesOnItsOwnIconAlone) {
    // The bounding box is in the parent's coordinates, so its two corners are converted through
    // the parent and not the node. Two corners are enough only as long as nothing in between is
    // rotated.
    auto worldBox = [](const Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size.width, box.size.height));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        const float slack = 0.5f;
        return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
            inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
    };
    // Neighbouring icons' boxes touch; a shared edge is no overlap.
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        const float slack = 0.5f;
        // The overlap must exceed the slack on both axes. Boxes from 0 to 100 and from 100 to 200
        // overlap by 0 and pass as neighbours; if the second began at 99, the overlap of 1 would
        // count.
        return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > slack &&
            std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > slack;
    };
    // Counted so that the test cannot pass without having found a badge; at least five must turn
    // up over the two lists.
    int badges = 0;
    for (const char* button : {"lianyi", "toushi"}) {
        tapButton(button);
        bed.advance(0.6f);
        for (ListIconView* icon : list->getIcons()) {
            Node* badge = icon->getChildByName("game_lock_icon");
            if (!badge) continue;
            ++badges;
            // The badge's first child is the star as drawn, and it is this box that is measured,
            // not that of the badge node around it.
            const engine::Rect star = worldBox(badge->getChildren().at(0));
            EXPECT_TRUE(inside(star, worldBox(icon))) << button << " " << icon->getIconNum();
            for (ListIconView* other : list->getIcons()) {
                if (other != icon) {
                    EXPECT_FALSE(overlaps(star, worldBox(other))) << button << " " << icon->getIconNum();
                }
            }
        }
    }
    EXPECT_GT(badges, 4);
}
