/*
 * Follows a change of screen through its curtain: the old screen is torn down, the new one is
 * built and started, and the curtain opens and goes. The fixture reaches Home, places markers for
 * the old screen and clears the recorded calls, so each test counts from its own change. Times run
 * from the call to changeScene, and the tests step the clock to just before and just after each
 * moment. A second fixture holds back the screens' file groups to see the curtain wait.
 */
#include "support/TouchCounter.h"
#include "AppTestBed.h"

#include "game/app/LoadingView.h"
#include "game/framework/BaseView.h"
#include "game/state/DataManager.h"

#include "engine/particles/TileGrid.h"
#include "engine/resources/AssetBundles.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <set>

using namespace partysalon;

using apptest::LaunchedGameTest;
using engine::Node;

namespace {

using testsupport::TouchCounter;

// Home reached and its curtain gone; one marker in the main layer and one in the overlay layer
// stand for the old screen.
class ScreenChangeTest : public LaunchedGameTest {
protected:
    // A failed assertion here keeps the test body from running, so no test starts with Home's own
    // curtain still up. Clearing the records comes last, after the calls made on the way to Home.
    void SetUp() override {
        bed.launchToHome();
        ASSERT_EQ(curtain(), nullptr);
        MainLayer::getInstance()->addChild(Node::create(), 0, "old_screen");
        UiLayer::getInstance()->addChild(Node::create(), 0, "old_overlay");
        bed.platform().clear();
        bed.audio().clear();
    }
    static bool oldScreenShown() { return MainLayer::getInstance()->getChildByName("old_screen") != nullptr; }
    static bool oldOverlayShown() { return UiLayer::getInstance()->getChildByName("old_overlay") != nullptr; }
    // A screen asks for the banner once when it starts, so these calls count started screens. A
    // screen built ahead and still held is not counted yet.
    size_t builds() { return platformCalls("showBanner"); }
};

// The page's bundles: groups that have come, and the ones the game asked for.
struct Arrivals {
    // Tests add to this set while a change is under way, and the source sees the addition at its
    // next question.
    std::set<std::string> arrived;
    // Keeps order and repeats, so a test can compare the exact requests.
    std::vector<std::string> asked;
};

class ArrivalsSource : public engine::AssetBundles::Source {
public:
    // Keeps a reference, not a copy: the arrivals must outlive the source, and later changes to
    // them take effect at once.
    explicit ArrivalsSource(Arrivals& arrivals) : _arrivals(arrivals) {}
    bool isReady(const std::string& group) override { return _arrivals.arrived.count(group) != 0; }
    void prefetch(const std::string& group) override { _arrivals.asked.push_back(group); }
    // Refuses, so a group becomes ready only when a test puts it in the arrived set.
    bool fetchNow(const std::string&) override { return false; }
    void askForFuller(const std::string&) override {}

private:
    Arrivals& _arrivals;
};

class SlowNetworkScreenChangeTest : public ScreenChangeTest {
protected:
    void SetUp() override {
        ScreenChangeTest::SetUp();
        // Put in only after Home is reached, as the launch would otherwise run against groups that
        // have not come.
        engine::AssetBundles::setSource(std::make_unique<ArrivalsSource>(arrivals));
    }
    // Runs before the fixture's members are destroyed, so the source is taken away while the
    // arrivals it refers to still exist.
    void TearDown() override { engine::AssetBundles::setSource(nullptr); }
    // Also false when there is no curtain, so a test that needs the curtain itself must check for
    // it separately.
    static bool ringShown() { return curtain() && curtain()->getChildByName(LoadingView::WAITING_NAME); }

    Arrivals arrivals;
};

} // namespace

TEST_F(SlowNetworkScreenChangeTest, CurtainStaysClosedWithItsRingUntilTheScreensFilesHaveCome) {
    // The language is there, which leaves the room's own group as the only thing to wait for.
    arrivals.arrived = {"language-yingyu"};
    DataManager::getInstance()->setLastRoomQIRAGAME(3);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_CHECK, true);
    // Room 3 gives party-3. Both groups are asked for during the call itself, even the one that is
    // ready, so loading has the closing time of the curtain as a head start.
    EXPECT_EQ(arrivals.asked, (std::vector<std::string>{"party-3", "language-yingyu"}));

    // Just past 1.4 s, when the screen would be built if its files were there.
    bed.advance(1.45f);
    EXPECT_EQ(builds(), 0u);
    EXPECT_TRUE(ringShown());
    bed.advance(5.0f);
    EXPECT_EQ(builds(), 0u);
    // The curtain is still busy after 6.45 s, so it can go on once the files come.
    EXPECT_NE(curtain()->getNumberOfRunningActions(), 0u);

    arrivals.arrived.insert("party-3");
    bed.advance(0.15f);
    EXPECT_EQ(builds(), 1u);
    EXPECT_FALSE(ringShown());
    // From the build on, the curtain keeps its usual pace: 0.2 s until it opens and 1.5 s of
    // opening make 1.7 s.
    bed.advance(1.8f);
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_EQ(builds(), 1u);
}

TEST_F(SlowNetworkScreenChangeTest, ALanguageInAScriptOfItsOwnWaitsForItsFont) {
    // The other way round from the test before: the screen's group is ready and the language's is
    // not.
    arrivals.arrived = {"map"};
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    bed.advance(2.0f);
    EXPECT_EQ(builds(), 0u) << "built before the language's group came";
    arrivals.arrived.insert("language-yingyu");
    bed.advance(0.15f);
    EXPECT_EQ(builds(), 1u);
}

TEST_F(ScreenChangeTest, CurtainTearsDownAt0_6sRebuildsAt1_4sOpensAt1_6sAndIsGoneAt3_1s) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    // The current screen changes with the request, long before the new screen exists.
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_MAP);
    ASSERT_NE(curtain(), nullptr);
    EXPECT_EQ(curtain()->getLocalZOrder(), 200);

    // Steps of 0.55 s and then 0.1 s stop on either side of the tear-down at 0.6 s.
    bed.advance(0.55f);
    EXPECT_TRUE(oldScreenShown());
    EXPECT_TRUE(oldOverlayShown());
    bed.advance(0.1f);
    EXPECT_FALSE(oldScreenShown());
    EXPECT_FALSE(oldOverlayShown());

    bed.advance(0.7f); // 1.35 s
    EXPECT_EQ(builds(), 0u);
    EXPECT_TRUE(musicCalls().empty());
    bed.advance(0.1f); // 1.45 s
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"stop", "play"}));

    auto* loading = static_cast<LoadingView*>(curtain());
    bed.advance(0.1f); // 1.55 s
    // The curtain has a grid only once it has begun to open, so the grid marks the opening at 1.6
    // s.
    EXPECT_EQ(loading->getGrid(), nullptr);
    bed.advance(0.1f); // 1.65 s
    EXPECT_NE(loading->getGrid(), nullptr);

    bed.advance(1.4f); // 3.05 s
    // Compared with the pointer taken earlier, to show that one curtain lasted through the whole
    // change.
    EXPECT_EQ(curtain(), loading);
    bed.advance(0.1f); // 3.15 s
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_EQ(builds(), 1u);
}

// Once the curtain has mostly opened, no scattered pieces of it stay behind in the last corner
// the sweep reaches: the last quarter of it goes in well under half a second.
TEST_F(ScreenChangeTest, TheOpenedCurtainLeavesNoPiecesBehind) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    auto* loading = static_cast<LoadingView*>(curtain());
    bed.advance(1.65f);
    ASSERT_NE(loading->getGrid(), nullptr);
    // The share of the window still covered. A tile at scale s covers s squared of its cell, so
    // with every tile at one half the result is 0.25, the limit used below.
    auto covered = [loading] {
        const engine::TileGrid* grid = loading->getGrid();
        const engine::GridSize size = grid->getGridSize();
        float area = 0;
        for (int row = 0; row < size.rows; ++row)
            for (int column = 0; column < size.columns; ++column)
                area += grid->getTileScale(column, row) * grid->getTileScale(column, row);
        return area / float(size.rows * size.columns);
    };
    int framesToQuarter = 0;
    // The limit of 120 frames, two seconds, turns a curtain that never opens into a failure and
    // not an endless loop.
    while (covered() >= 0.25f && framesToQuarter < 120) {
        bed.frame();
        ++framesToQuarter;
    }
    int framesLeft = 0;
    // The curtain is compared first, because covered() reads its grid and must not be called once
    // the curtain has gone.
    while (curtain() == loading && covered() > 0 && framesLeft < 120) {
        bed.frame();
        ++framesLeft;
    }
    // 21 frames are 0.35 s for the last quarter.
    EXPECT_LE(framesLeft, 21) << "pieces stay for " << float(framesLeft) / 60 << " s";
    // 45 frames are 0.75 s, which keeps the sweep from passing the test by rushing the whole
    // opening.
    EXPECT_GE(framesToQuarter, 45) << "the curtain still opens over the whole 1.5 s";
}

// Built on the frame after the purge's decodes have come, the screen stands still behind the
// curtain until the curtain's build moment, where its music, banner and clock start.
TEST_F(ScreenChangeTest, ScreenIsBuiltOnceItsPicturesHaveComeAndStartsAt1_4s) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    // The old screen went at 0.6 s, and at 0.88 s the main layer is still empty while the pictures
    // decode.
    bed.advance(0.88f);
    EXPECT_EQ(MainLayer::getInstance()->getUINode(), nullptr);
    bed.advance(0.07f); // 0.95 s
    Node* map = MainLayer::getInstance()->getUINode();
    ASSERT_NE(map, nullptr);
    // Paused means not started: no banner request and no music until the build moment.
    EXPECT_TRUE(map->isPaused());
    EXPECT_EQ(builds(), 0u);
    EXPECT_TRUE(musicCalls().empty());

    bed.advance(0.42f); // 1.37 s
    // The same node as before, so the screen built ahead is the one that gets started, not a
    // second one.
    EXPECT_EQ(MainLayer::getInstance()->getUINode(), map);
    EXPECT_TRUE(map->isPaused());
    bed.advance(0.05f); // 1.42 s
    EXPECT_FALSE(map->isPaused());
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"stop", "play"}));
}

// A picture taken out of the cache and asked for again every frame: a decode that never ends
// within the curtain.
class EndlessDecode : public Node {
public:
    static EndlessDecode* create() { return engine::createAutoreleased<EndlessDecode>(); }
    void onEnter() override {
        Node::onEnter();
        schedule(
            [](float) {
                // The removal comes first, since a picture still in the cache would need no new
                // decode.
                engine::TextureCache::getInstance()->removeTextureForKey(PICTURE);
                engine::TextureCache::getInstance()->prefetch({PICTURE});
            },
            0, "decode");
    }
    static constexpr const char* PICTURE = "loader/logo.png";
};

TEST_F(ScreenChangeTest, ScreenWhosePicturesAreStillDecodingIsBuiltAt1_4sAndRunsAtOnce) {
    // Hung on the scene beside the layers, because the tear-down empties the main and overlay
    // layers and would take it away.
    UiLayer::getInstance()->getParent()->addChild(EndlessDecode::create());
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    bed.advance(1.35f);
    EXPECT_EQ(MainLayer::getInstance()->getUINode(), nullptr);
    bed.advance(0.1f); // 1.45 s
    Node* map = MainLayer::getInstance()->getUINode();
    ASSERT_NE(map, nullptr);
    // With the pictures still outstanding, 1.4 s is the latest moment for the build. There is no
    // hold left to wait out, so the screen runs as soon as it is made.
    EXPECT_FALSE(map->isPaused());
    EXPECT_EQ(builds(), 1u);
}

// The first change's screen, built ahead and held, is not left standing still by a second.
TEST_F(ScreenChangeTest, ScreenBuiltAheadUnderAReplacedCurtainRunsUntilItIsTornDown) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    bed.advance(1.0f);
    Node* map = MainLayer::getInstance()->getUINode();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isPaused());
    // Keeps the node alive past its tear-down, so that its parent can be read at the end.
    engine::RefPtr<Node> kept(map);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, true);
    // Released by the second request itself, not by a later step of the new curtain.
    EXPECT_FALSE(kept->isPaused());
    // Past the second curtain's own tear-down at 0.6 s.
    bed.advance(0.65f);
    EXPECT_EQ(kept->getParent(), nullptr);
}

TEST_F(ScreenChangeTest, SecondChangeDuringACurtainReplacesItAndOnlyTheLastScreenIsBuilt) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    // Between the first curtain's tear-down and its build moment, when a replaced curtain still
    // has work pending.
    bed.advance(1.0f);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, true);
    // One child means that the first curtain was taken out, not covered by the second.
    ASSERT_EQ(EffectLayer::getInstance()->getChildrenCount(), 1u);
    Node* second = curtain();

    bed.advance(0.5f); // the first curtain would have rebuilt at 1.4 s
    EXPECT_EQ(builds(), 0u);
    bed.advance(0.95f); // 1.45 s after the second request
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_HUAZHUANG);
    EXPECT_EQ(curtain(), second);
    // 3.15 s after the second request, just past the end of its curtain.
    bed.advance(1.7f);
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_EQ(builds(), 1u);
}

TEST_F(ScreenChangeTest, ChangeWithoutCurtainRebuildsAtOnceAndKeepsTheOverlayLayer) {
    EffectLayer::getInstance()->addChild(Node::create(), 0, "old_effect");
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
    EXPECT_FALSE(oldScreenShown());
    // Without a curtain only the main and effect layers are emptied; whatever lies in the overlay
    // layer must be removed by its owner.
    EXPECT_TRUE(oldOverlayShown());
    EXPECT_EQ(EffectLayer::getInstance()->getChildByName("old_effect"), nullptr);
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(curtain(), nullptr);
}

TEST_F(ScreenChangeTest, CurtainTakesEveryTouchWhileItShows) {
    TouchCounter* screen = TouchCounter::create();
    MainLayer::getInstance()->addChild(screen);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    // Tapped before a single frame has run, when the picture has hardly begun to show, and once
    // near a corner: touches are blocked from the moment of the request.
    bed.tap({540, 960});
    bed.tap({10, 10});
    EXPECT_EQ(screen->began, 0);
}

TEST_F(ScreenChangeTest, CurtainPictureCoversTheWindowAndFadesInWithinThreeTenthsOfASecond) {
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
    bed.frame();
    ASSERT_EQ(curtain()->getChildrenCount(), 1u);
    Node* picture = curtain()->getChildren()[0];
    EXPECT_EQ(picture->getPosition(), engine::Vec2(540, 960));
    EXPECT_FLOAT_EQ(picture->getScale(), 1080.0f / 680);
    // In an even fade of 0.3 s, one frame gives about 14 of 255 and 0.15 s more about 142, inside
    // the bounds below. The last step goes past the end.
    EXPECT_LT(picture->getOpacity(), 30);
    bed.advance(0.15f);
    EXPECT_GT(picture->getOpacity(), 90);
    EXPECT_LT(picture->getOpacity(), 165);
    bed.advance(0.2f);
    EXPECT_EQ(picture->getOpacity(), 255);
}
