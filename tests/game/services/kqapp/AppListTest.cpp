// The full list of apps on the pack's layouts, against the demo catalogue: rows of four in
// catalogue order, a scroll that reaches just past the last row, a tap told from a drag, no
// touch while it slides, the banner put back as it was, and the back button.
#include "ServiceTestBed.h"

#include "engine/scene/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/stage/SoundManager.h"
#include "game/services/KQAppView.h"
#include "game/services/SDKManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using testsupport::centreOf;

class AppList : public testsupport::ServiceTest {
protected:
    // The click is heard: sound on, and the sounds' folder searched as the launch does.
    AppList() {
        SoundManager::getInstance()->setSoundFlag(true);
        engine::FileUtils::getInstance()->addSearchPath("sound");
    }

    // The catalogue has come; the list is opened and has slid in.
    void openWith(int apps, float slidFor = KQAppView::SLIDE_SECONDS + 0.05f) {
        bed.scene();
        catalogueOf(apps);
        list = KQAppView::open();
        bed.advance(slidFor);
    }

    std::vector<Node*> rows() const {
        std::vector<Node*> found;
        for (Node* row : list->getUINode()->getChildByName("app")->getChildren()) found.push_back(row);
        return found;
    }
    std::vector<int> shownIn(Node* row) const {
        std::vector<int> ids;
        for (Node* slot : row->getChildByName("app")->getChildren())
            if (slot->isVisible()) ids.push_back(slot->getTag());
        return ids;
    }
    Node* slotOf(size_t row, size_t i) const { return rows().at(row)->getChildByName("app")->getChildren().at(i); }
    std::vector<std::string> linksOpened() {
        std::vector<std::string> links;
        for (const engine::PlatformCall& call : bed.platform().callsTo("onOpenOther")) links.push_back(call.args.at(0));
        return links;
    }
    bool onScene() const { return list->getParent() != nullptr; }

    engine::RefPtr<KQAppView> list;
};

TEST_F(AppList, NineAppsMakeThreeRowsOfFourFourAndOne) {
    openWith(9);
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(shownIn(rows()[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(shownIn(rows()[1]), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(shownIn(rows()[2]), (std::vector<int>{9}));
    EXPECT_TRUE(serverHeard(KQAppManager::CLICK_PATH, 1)) << "the more-games report";
}

TEST_F(AppList, OpenedBeforeTheCatalogueItAsksForItAndBuildsItsRowsWhenItComes) {
    bed.scene();
    startService(testsupport::sampleApps(5));
    list = KQAppView::open();
    EXPECT_EQ(list->getRowCount(), 0);
    ASSERT_TRUE(framesUntil([this] { return list->getRowCount() == 2; }));
    EXPECT_EQ(shownIn(rows()[1]), (std::vector<int>{5}));
}

TEST_F(AppList, ScrollsFromTheTitleDownToJustPastTheLastRow) {
    openWith(30);
    const float scale = 1920.0f / 1210; // the small screen scale of 1080 x 1920
    Node* title = list->getUINode()->getChildByName("biaoti");
    const float titleTop =
        title->getParent()->convertToWorldSpace(title->getPosition()).y + title->getContentSize().height / 2 * scale;
    EXPECT_LE(titleTop, 1920.0f);
    EXPECT_GT(titleTop, 1920.0f - 100 * scale) << "opens on its top";
    list->getScrollView()->jumpToBottom();
    Node* last = slotOf(rows().size() - 1, 0);
    const float bottom = last->convertToWorldSpace(Vec2::ZERO).y;
    EXPECT_GT(bottom, 0.0f);
    EXPECT_LT(bottom, 40 * scale) << "the last row's cards end a margin above the bottom";
}

TEST_F(AppList, UnderANotchTheListAndTheBackButtonStartBelowIt) {
    bed.setSafeArea({{0, 0}, {1080, 1820}});
    openWith(4);
    EXPECT_FLOAT_EQ(list->getScrollView()->getContentSize().height, 1820);
    Node* back = list->getChildByName(KQAppView::BACK_NAME)->getChildByName("fanhui_btn");
    EXPECT_LT(back->convertToWorldSpace({0, back->getContentSize().height}).y, 1820.0f);
}

// A finger that moves more than 20 points either way scrolls; one that moves less opens the app.
TEST_F(AppList, ADragOfTwentyFivePointsScrollsAndATapOfFifteenOpensTheApp) {
    openWith(30);
    Node* slot = slotOf(1, 2);
    const Vec2 at = centreOf(slot);
    const float before = list->getScrollView()->getInnerContainerPosition().y;
    bed.drag(at, at + Vec2(0, 25), 0.2f);
    EXPECT_TRUE(linksOpened().empty());
    EXPECT_GT(list->getScrollView()->getInnerContainerPosition().y, before + 20);

    bed.advance(1);
    const Vec2 now = centreOf(slot);
    bed.drag(now, now + Vec2(15, -15), 0.2f);
    EXPECT_EQ(linksOpened(), (std::vector<std::string>{"market://details?id=org.demo.A7"}));
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 1u);
}

TEST_F(AppList, AFingerThatScrollsAndComesBackOpensNothing) {
    openWith(30);
    const Vec2 at = centreOf(slotOf(1, 2));
    bed.touchDown(at);
    for (float y : {30.0f, 60.0f, 30.0f, 4.0f}) bed.touchMove(at + Vec2(0, y));
    bed.touchUp(at + Vec2(0, 4));
    EXPECT_TRUE(linksOpened().empty());
}

// Rows are built as they come into sight: a thousand entries open with the rows of one screen,
// and the others follow the scroll.
TEST_F(AppList, AThousandEntriesBuildOnlyTheRowsInSightAndTheRestAsItScrolls) {
    bed.scene();
    startService({}, service::FailMode::MANY_APPS);
    apps()->onLoadAppHttp();
    ASSERT_TRUE(catalogueAnswered());
    list = KQAppView::open();
    // Rows 200 design points high, 317 on this screen: six in sight, one more each side.
    const int screenRows = 8;
    EXPECT_EQ(list->getRowCount(), 250);
    EXPECT_LE(list->getBuiltRowCount(), screenRows) << "opened with one screen of rows";
    EXPECT_EQ(int(rows().size()), list->getBuiltRowCount());
    bed.advance(5);
    EXPECT_LE(list->getBuiltRowCount(), 3 * screenRows) << "and no more than a screen ahead";

    list->getScrollView()->jumpToBottom();
    bed.frame();
    Node* last = nullptr;
    for (Node* row : rows())
        if (shownIn(row) == std::vector<int>{997, 998, 999, 1000}) last = row;
    ASSERT_NE(last, nullptr) << "the last row, built as soon as it shows";
    EXPECT_GT(last->convertToWorldSpace(Vec2::ZERO).y, 0.0f);
    EXPECT_LT(list->getBuiltRowCount(), list->getRowCount());

    list->getScrollView()->jumpToTop();
    for (int drag = 0; drag < 3; ++drag) {
        const Vec2 from(540, 400);
        bed.drag(from, from + Vec2(0, 900), 0.3f);
    }
    bed.advance(3);
    EXPECT_GT(list->getBuiltRowCount(), screenRows) << "the scroll brought more";
    // Every height of the screen shows a built row: the list never scrolls into emptiness.
    for (float y = 50; y < 1920; y += 150) {
        bool covered = false;
        for (Node* row : rows())
            covered =
                covered || (row->convertToWorldSpace({0, -100}).y <= y && y <= row->convertToWorldSpace({0, 100}).y);
        EXPECT_TRUE(covered) << y;
    }
}

TEST_F(AppList, TakesNoTapWhileItSlidesInOrOut) {
    openWith(4, 0.1f);
    bed.tap(centreOf(slotOf(0, 0)));
    EXPECT_TRUE(linksOpened().empty()) << "sliding in";

    bed.advance(0.3f);
    bed.tap(centreOf(list->getChildByName(KQAppView::BACK_NAME)->getChildByName("fanhui_btn")));
    bed.tap(centreOf(slotOf(0, 0)));
    EXPECT_TRUE(linksOpened().empty()) << "sliding out";
    bed.advance(KQAppView::SLIDE_SECONDS);
    EXPECT_FALSE(onScene());
}

// The banner is hidden while the list is open and comes back only if it was shown before.
TEST_F(AppList, PutsTheBannerBackAsItWas) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        restartFresh();
        if (shown)
            SDKManager::getInstance()->showBanner();
        else
            SDKManager::getInstance()->hideBanner();
        openWith(4);
        EXPECT_FALSE(SDKManager::getInstance()->getBannerVisible());
        list->exit();
        bed.advance(KQAppView::SLIDE_SECONDS + 0.05f);
        EXPECT_FALSE(onScene());
        EXPECT_EQ(SDKManager::getInstance()->getBannerVisible(), shown);
    }
}

} // namespace
