// The home screen's opening (title reveal, finale, girls, stars, start button) and the start
// that leads to the map.
#include "HomeTestBed.h"

#include "game/state/DataManager.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/LoadingBar.h"

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using hometest::HomeTest;

namespace {

// The reveal starts 3 s after the build and takes 100 frames; the start button lands 3 s later.
constexpr float REVEAL_RUNNING = 3.5f;
// At 60 frames a second the 100 frames take about 1.67 s, so the title is whole near 4.67 s and
// this is just after it.
constexpr float AFTER_FINALE = 4.8f;
// Three seconds after AFTER_FINALE, so a little later than the landing itself.
constexpr float BUTTON_LANDED = 7.8f;

} // namespace

// The lookups search the current home view on every call. A test that rebuilds the screen must set
// home again before it uses them.
class HomeOpening : public HomeTest {
protected:
    // Gives null if the part is missing or is not a loading bar, hence the ASSERT in the first
    // test.
    engine::LoadingBar* title() const { return dynamic_cast<engine::LoadingBar*>(part("biaoti")); }
    Node* button() const { return part("kaishi"); }
    // The test layout has no such node: the view adds it itself, as a direct child of its UI node.
    Node* sparkleHolder() const { return home->getUINode()->getChildByName("node_par"); }
    static bool atScreen() { return ScreenManager::getInstance()->curScene() == CURRENTSCENE::SCENE_MAP; }
};

TEST_F(HomeOpening, BeforeTheRevealTheButtonGirlsBackdropAndStarsAreHidden) {
    ASSERT_NE(title(), nullptr);
    EXPECT_FLOAT_EQ(title()->getPercent(), 0);
    EXPECT_FALSE(button()->isVisible());
    EXPECT_EQ(button()->getOpacity(), 254);
    for (const char* girl : {"ren1", "ren2", "ren3"}) EXPECT_FALSE(part(girl)->isVisible()) << girl;
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(star(n)->getOpacity(), 0) << n;

    // The backdrop spans the screen's width inside the fitted layout and waits at the top.
    Node* backdrop = part("bt_bg");
    EXPECT_EQ(backdrop->getOpacity(), 0);
    // The scale seen on the screen is the backdrop's own times that of the fitted layout around
    // it, so only the product is fixed.
    EXPECT_FLOAT_EQ(backdrop->getScaleX() * home->getUINode()->getScaleX(), 1080.0f / 680);
    bed.advance(1.1f);
    const Vec2 top = backdrop->getParent()->convertToWorldSpace(backdrop->getPosition());
    EXPECT_NEAR(top.x, 540, 0.01);
    EXPECT_NEAR(top.y, 1920, 0.01);
    EXPECT_NE(sparkleHolder(), nullptr);
    EXPECT_FLOAT_EQ(title()->getPercent(), 0);
}

TEST_F(HomeOpening, TitleRevealAdvancesOnePercentPerFrameWhateverTheFrameLength) {
    bed.advance(REVEAL_RUNNING);
    EXPECT_EQ(played("biaoti.mp3"), 1u);
    const float before = title()->getPercent();
    ASSERT_GT(before, 0);
    // Below 90 there is room for the four single steps that follow; nearer the end the bar would
    // reach 100 and stop counting.
    ASSERT_LT(before, 90);
    float expected = before;
    for (float frame : {0.5f, 0.001f, 1.0f / 60, 0.2f}) {
        // The main loop is driven directly because each frame needs its own length. A reveal run
        // by the clock would jump at 0.5 s and barely move at 0.001 s.
        engine::Director::getInstance()->mainLoop(frame);
        expected += 1;
        EXPECT_FLOAT_EQ(title()->getPercent(), expected) << frame;
    }
    // The sparkle rides the reveal edge.
    const float edge = title()->getPositionX() + title()->getContentSize().width * (expected / 100 - 0.5f);
    // The bar's position is its middle, so half its width is taken off: at 34 percent a bar 300
    // wide at x 340 has its edge at 340 + 300 * (0.34 - 0.5) = 292.
    EXPECT_FLOAT_EQ(sparkleHolder()->getPositionX(), edge);
    EXPECT_FLOAT_EQ(sparkleHolder()->getPositionY(), title()->getPositionY());
}

TEST_F(HomeOpening, FinaleRunsOnceWhenTheTitleIsWhole) {
    bed.advance(AFTER_FINALE);
    EXPECT_FLOAT_EQ(title()->getPercent(), 100);
    EXPECT_EQ(played("anniutanru.mp3"), 1u);
    EXPECT_EQ(played("chuxian.mp3"), 1u);

    auto* sparkle = dynamic_cast<engine::ParticleSystem*>(sparkleHolder()->getChildByName("par"));
    ASSERT_NE(sparkle, nullptr);
    // It has stopped emitting but is still a child, because its last particles live up to half a
    // second more.
    EXPECT_FALSE(sparkle->isActive());
    engine::ParticleSystem* shine = nullptr;
    // The shine is looked up by type, as the particle system among the title's children.
    for (Node* child : title()->getChildren())
        if (auto* particle = dynamic_cast<engine::ParticleSystem*>(child)) shine = particle;
    ASSERT_NE(shine, nullptr);
    EXPECT_FLOAT_EQ(shine->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(shine->getScaleY(), 2.5f);
    // The middle of the 300 x 100 title picture, in the title's own coordinates.
    EXPECT_EQ(shine->getPosition(), Vec2(150, 50));

    bed.advance(3.0f);
    EXPECT_EQ(played("anniutanru.mp3"), 1u);
    EXPECT_EQ(played("chuxian.mp3"), 1u);
    EXPECT_FLOAT_EQ(title()->getPercent(), 100);
    EXPECT_EQ(part("bt_bg")->getOpacity(), 255);
    // The spent sparkle has removed itself; its holder stays at the title's far edge.
    EXPECT_EQ(sparkleHolder()->getChildByName("par"), nullptr);
    EXPECT_FLOAT_EQ(sparkleHolder()->getPositionX(), title()->getPositionX() + title()->getContentSize().width / 2);
}

TEST_F(HomeOpening, GirlsSlideBackToTheirPlacesWithTheToolSoundAndStarsTwinkleInTurn) {
    struct Place {
        const char* name;
        Vec2 at;
    };
    std::vector<Place> places;
    // Noted before the opening moves the girls, so these are the places they must come back to.
    for (const char* girl : {"ren1", "ren2", "ren3"}) places.push_back({girl, part(girl)->getPosition()});

    bed.advance(AFTER_FINALE);
    // The first girl comes in from the left and the second from the right, each still over 600
    // units away.
    EXPECT_LT(part("ren1")->getPositionX(), places[0].at.x - 600);
    EXPECT_GT(part("ren2")->getPositionX(), places[1].at.x + 600);
    for (const Place& place : places) EXPECT_TRUE(part(place.name)->isVisible()) << place.name;
    // Star n waits (n - 1) half seconds before it first shows.
    bed.advance(0.25f);
    // About 5.05 s after the build the first star has no wait, while the second holds back half a
    // second from the finale, to about 5.17 s.
    EXPECT_GT(star(1)->getOpacity(), 0);
    EXPECT_EQ(star(2)->getOpacity(), 0);

    bed.advance(2.5f);
    for (const Place& place : places) {
        EXPECT_NEAR(part(place.name)->getPositionX(), place.at.x, 0.01) << place.name;
        EXPECT_NEAR(part(place.name)->getPositionY(), place.at.y, 0.01) << place.name;
    }
    EXPECT_EQ(played("daojuchuxian.mp3"), 3u);
    EXPECT_GT(star(2)->getOpacity(), 0);
}

// A tap on the button while it is still dropping in is not lost.
TEST_F(HomeOpening, StartButtonTakesATapFromTheMomentItShows) {
    bed.advance(AFTER_FINALE);
    // The button's resting place on the screen: 150 of the layout's 1210 units is about 238 of
    // 1920.
    bed.tap(Vec2(540, 150 * 1920.0f / 1210));
    EXPECT_EQ(played("kaishi.mp3"), 0u) << "hidden, the button takes no tap";
    int frames = 0;
    while (!button()->isVisible() && frames++ < 600) bed.frame();
    // The loop above gives up after 600 frames, so a button that stays hidden fails here and does
    // not hang the test.
    ASSERT_TRUE(button()->isVisible());
    EXPECT_GT(button()->getPositionY(), 150 + 100) << "still dropping in";
    bed.tap(centreOf(button()));
    EXPECT_EQ(played("kaishi.mp3"), 1u);
    bed.advance(1.6f);
    EXPECT_TRUE(atScreen());
}

// The first opening seen to its end is remembered: on a later launch, and on every later visit,
// the button is there at once, in its place and pressable.
TEST_F(HomeOpening, AfterOneWholeOpeningTheStartButtonIsThereAtOnce) {
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("kaichang_seen"));
    bed.advance(BUTTON_LANDED);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("kaichang_seen"));

    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, false);
    // The scene change has built a new view; the old pointer must not be used for the lookups
    // below.
    home = dynamic_cast<HomeView*>(MainLayer::getInstance()->getUINode());
    ASSERT_NE(home, nullptr);
    bed.frame();
    EXPECT_TRUE(button()->isVisible());
    EXPECT_NEAR(button()->getPositionY(), 150, 0.01);
    // Runs the whole opening a second time, since the finale is what drops the button in on a
    // first visit.
    bed.advance(BUTTON_LANDED);
    EXPECT_NEAR(button()->getPositionY(), 150, 0.01) << "the finale leaves it in its place";
    EXPECT_TRUE(button()->isVisible());
    bed.tap(centreOf(button()));
    EXPECT_EQ(played("kaishi.mp3"), 1u);
}

TEST_F(HomeOpening, StartClearsThePartyAndAsksForTheMapBehindTheCurtainOnce) {
    // A marker value: it has to survive the tap and be cleared to 0 only when the map is asked
    // for.
    DataManager::getInstance()->setlast_message(3);
    bed.advance(BUTTON_LANDED);
    // Lifting the finger away from the button still starts.
    bed.touchDown(centreOf(button()));
    bed.frame();
    bed.touchUp(Vec2(40, 1800));
    bed.frame();
    EXPECT_EQ(played("kaishi.mp3"), 1u);
    // A second tap during the wait must neither play the sound nor start again.
    bed.tap(centreOf(button()));
    bed.frame();
    EXPECT_EQ(played("kaishi.mp3"), 1u);

    // The change comes about 1.5 s after the start: not yet at 1.4 s, done at 1.6 s.
    bed.advance(1.4f);
    EXPECT_FALSE(atScreen());
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 3);
    bed.advance(0.2f);
    EXPECT_TRUE(atScreen());
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 0);
    EXPECT_NE(EffectLayer::getInstance()->getChildByName("loading"), nullptr);
}

TEST_F(HomeOpening, ATapBesideTheReadyButtonIsNotClaimed) {
    bed.advance(BUTTON_LANDED);
    // The button is 130 layout units high, about 206 on the screen, so its edge is some 103 from
    // the centre and 300 is well clear.
    const Vec2 beside = centreOf(button()) + Vec2(0, 300);
    bed.tap(beside);
    // Longer than the 1.5 s a start takes, so a start set off by this tap would have reached the
    // map.
    bed.advance(2.0f);
    EXPECT_EQ(played("kaishi.mp3"), 0u);
    EXPECT_FALSE(atScreen());
}
