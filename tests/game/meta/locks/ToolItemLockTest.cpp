// Locked tool items in a tray: their badges, a tap that only says so (stars are spent in the
// lists), a tap that plays the video, and no drag for either.
#include "LocksTestBed.h"

#include "game/meta/GameJieSuoLockView.h"
#include "game/meta/RewardVideoLockView.h"

#include <climits>

using namespace partysalon;

using namespace lockstest;

namespace {

// A tray whose every tool could be pulled out; it writes down taps and drag requests.
class HairTray : public ToolView {
public:
    // The new tray is autoreleased, so it has to be added to a parent before the pool drains.
    static HairTray* create() { return engine::createAutoreleased<HairTray>(); }
    // The layout is loaded without alignment or scaling, which lets the tests tap at the same
    // coordinates that were written into the file.
    void onRun() override {
        setUINode(
            ReaderManager::getNodeFromStudio("tray.csb", ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE, 680, 1210));
        addChild(getUINode());
    }
    // Asks for pulling, so that a drag on an unlocked tool reaches onToolDropBegan; without it the
    // drag test would prove nothing about locks.
    void onEnter() override {
        ToolView::onEnter();
        setDropType(TOOL_DROP_TYPE::TOOL_DROP_PULL);
    }
    bool onToolDropBegan(engine::Touch*) override {
        // The request is noted and then refused, so no tool leaves its place during a test.
        asked.push_back(getClickNode()->getTag());
        return false;
    }
    void onToolClick(engine::Touch*) override { taps.push_back(getClickNode()->getTag()); }
    std::vector<int> asked, taps;
};

// Places tools 200 apart in one row: number 4 sits at (800, 300). The layout takes its x from here
// but repeats the 300 as text, so both must change together.
Vec2 toolAt(int number) { return Vec2(200.0f * float(number), 300); }

// Writes the tray's layout first, then launches and creates the tray that loads it. The list of
// icons stays empty, so the tools are the sole items under test.
class ToolItemLockTest : public LocksTest {
protected:
    ToolItemLockTest() {
        std::string tools;
        for (int number : {FREE_HAIR, VIDEO_HAIR, STAR_HAIR})
            tools += std::string(tools.empty() ? "" : ", ") + R"({"kind": "sprite", "name": ")" + HAIR +
                R"(", "tag": )" + std::to_string(number) + R"(, "file": "hair/icon.png", "position": [)" +
                std::to_string(toolAt(number).x) + ", 300]}";
        testsupport::writeFile(content.dir.file("tray.csb"),
                               R"({"format": 1, "root": {"name": "tray", "children": [{"name": "tool", "children": [
                                   {"name": "tool1", "children": [)" +
                                   tools + "]}]}]}}");
        launch(50, {});
        tray = HairTray::create();
        screen->addChild(tray);
        bed.frame();
    }
    // The tools share one name, so the tag is what tells them apart.
    Node* tool(int number) { return GameHelper::getChildFromNodeByNameAndTag(tray->getUINode(), HAIR, number); }

    // Not owned here: the screen holds the tray, and a test that detaches it must keep its own
    // reference.
    HairTray* tray = nullptr;
};

TEST_F(ToolItemLockTest, LockedToolItemsWearTheirBadgesOnce) {
    // Removing the tray drops its parent's reference; without this one it could be destroyed
    // before it is added back.
    engine::RefPtr<HairTray> keep(tray);
    tray->removeFromParent();
    screen->addChild(tray); // entering the scene again
    EXPECT_EQ(tool(FREE_HAIR)->getChildrenCount(), 0u);
    // A count of one after the second entry shows that the badge was not added again.
    ASSERT_EQ(tool(STAR_HAIR)->getChildrenCount(), 1u);
    ASSERT_EQ(tool(VIDEO_HAIR)->getChildrenCount(), 1u);
    // One size serves both checks because the tools use the same picture.
    const engine::Size& size = tool(STAR_HAIR)->getContentSize();
    const Node* price = tool(STAR_HAIR)->getChildByName(GameJieSuoLockView::NODE_NAME);
    EXPECT_EQ(price->getPosition(), Vec2(size.width * 0.25f, size.height * 0.2f));
    const Node* video = tool(VIDEO_HAIR)->getChildByName(RewardVideoLockView::NODE_NAME);
    EXPECT_EQ(video->getPosition(), Vec2(size.width * 0.5f, size.height * 0.2f));
    EXPECT_EQ(video->getLocalZOrder(), INT_MAX);
}

TEST_F(ToolItemLockTest, ATapOnAStarLockedToolItemOnlySaysSo) {
    // The 50 stars would pay for the item, so the unchanged balance shows that a tray does not
    // sell.
    bed.tap(toolAt(STAR_HAIR));
    EXPECT_EQ(notices(), std::vector<std::string>{"en:0_2"});
    EXPECT_EQ(notice("en:0_2")->getPosition(), Vec2(540, 1920 * 0.7f));
    // Unlike the notices in the list, this one is not enlarged to the screen.
    EXPECT_EQ(notice("en:0_2")->getScaleX(), 1);
    EXPECT_TRUE(tray->taps.empty());
    EXPECT_EQ(stars(), 50);
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    bed.advance(0.5f);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ToolItemLockTest, ATapOnAVideoLockedToolItemPlaysItsVideo) {
    videoLoaded();
    bed.tap(toolAt(VIDEO_HAIR));
    EXPECT_EQ(platformCalls("showRewardVideo"), 1u);
    EXPECT_TRUE(tray->taps.empty());
    videoWatched();
    // Passes the fifth of a second between the end of the video and the unlock.
    bed.advance(0.25f);
    EXPECT_EQ(tool(VIDEO_HAIR)->getChildrenCount(), 0u);
    bed.tap(toolAt(VIDEO_HAIR));
    EXPECT_EQ(tray->taps, std::vector<int>{VIDEO_HAIR});
}

TEST_F(ToolItemLockTest, ALockedToolItemIsNeverPulledOut) {
    // The free tool goes through the same drag as a control: its entry shows that drags do arrive,
    // and that the locks held back the other two.
    for (int number : {STAR_HAIR, VIDEO_HAIR, FREE_HAIR}) {
        bed.touchDown(toolAt(number));
        bed.touchMove(toolAt(number) + Vec2(0, 200));
        bed.touchUp(toolAt(number) + Vec2(0, 200));
    }
    EXPECT_EQ(tray->asked, std::vector<int>{FREE_HAIR});
}

} // namespace
