// The overlay on the screens: which screens get one from the screen manager, where its layout
// sits (full width along the top, below the unsafe strip), and the refresh of the balance that
// every message brings.
#include "OverlayTestBed.h"

#include "engine/ui/Text.h"

using overlaytest::OverlayTest;

namespace {

// Checks the overlay along two routes. The first test drives real screen changes through the
// ScreenManager and then looks in the UiLayer for what they left there. The other tests call
// openOverlay, which puts the overlay by hand over a stub screen, so a failure there points at the
// overlay and not at the change of screens. Both routes launch the game first, and animations are
// judged by stepping the clock with bed.advance and reading node positions afterwards.
class OverlayOnScreens : public OverlayTest {};

} // namespace

TEST_F(OverlayOnScreens, EveryScreenButLogoAndHomeGetsOneOverlayNamedUiNode) {
    launchWithoutScreen();
    const struct {
        CURRENTSCENE scene;
        bool overlay;
    } screens[] = {
        {CURRENTSCENE::SCENE_HOME, false},     {CURRENTSCENE::SCENE_MAP, true},   {CURRENTSCENE::SCENE_HUAZHUANG, true},
        {CURRENTSCENE::SCENE_ZHUANGBAN, true}, {CURRENTSCENE::SCENE_CHECK, true}, {CURRENTSCENE::SCENE_BUTTERFLY, true},
        {CURRENTSCENE::SCENE_SHUIQIANG, true}, {CURRENTSCENE::SCENE_CHI, true},   {CURRENTSCENE::SCENE_ZHENTOU, true}};
    for (const auto& row : screens) {
        ScreenManager::getInstance()->changeScene(row.scene, true);
        bed.advance(1.5f);
        const auto overlays = overlaytest::childrenOf<QIRAGAMEUIView>(UiLayer::getInstance());
        // A wrong count ends the test here, because overlays[0] is read below without another
        // check.
        ASSERT_EQ(overlays.size(), row.overlay ? 1u : 0u) << "screen " << int(row.scene);
        if (row.overlay) {
            EXPECT_EQ(overlays[0]->getName(), "ui_node");
            EXPECT_EQ(QIRAGAMEUIView::getUIView(), overlays[0]);
        } else {
            EXPECT_EQ(QIRAGAMEUIView::getUIView(), nullptr);
        }
    }
}

TEST_F(OverlayOnScreens, LayoutSpansTheWidthAlongTheTopBelowTheUnsafeStrip) {
    // A notch of 44 points at the top and a home strip of 34 at the bottom.
    bed.setSafeArea(engine::Rect(0, 34, 1080, 1920 - 34 - 44));
    openOverlay(CURRENTSCENE::SCENE_ZHUANGBAN, 10);
    engine::Node* layout = overlay->getUINode();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getName(), "ui_root");
    const float scale = 1080.0f / 680.0f;
    EXPECT_FLOAT_EQ(layout->getScaleX(), scale);
    EXPECT_FLOAT_EQ(layout->getScaleY(), scale);
    EXPECT_NEAR(layout->getPositionX(), 0, 1e-3);
    // The layout is placed by its top edge: 1210 units at a scale of about 1.588 make 1921.8, so
    // the origin lies at 1920 - 1921.8 - 44, about -45.8, just under the screen. The home strip of
    // 34 does not enter the sum.
    EXPECT_NEAR(layout->getPositionY(), 1920 - scale * 1210 - 44, 1e-3);
}

TEST_F(OverlayOnScreens, ShowsTheBalanceAndRefreshesItOnEveryMessage) {
    openOverlay(CURRENTSCENE::SCENE_ZHUANGBAN, 12);
    auto* count = dynamic_cast<engine::Text*>(part("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "12");
    // The balance is changed behind the overlay's back, so the new text can only come from
    // callback reading it again, even for a message it has no case for.
    DataManager::getInstance()->setstar_count(31);
    overlay->callback("a message nobody knows");
    EXPECT_EQ(count->getString(), "31");
}

TEST_F(OverlayOnScreens, PhoneIsHiddenAwayFromTheMap) {
    // Forty stars are well over the ten that make the phone ring on the map, so the silence here
    // is due to the screen and not to the balance.
    openOverlay(CURRENTSCENE::SCENE_HUAZHUANG, 40);
    EXPECT_FALSE(part("shouji")->isVisible());
    bed.advance(1.0f);
    EXPECT_EQ(overlay->getInvitedParty(), 0);
    EXPECT_EQ(timesPlayed("Lumavale/laidian.mp3"), 0);
}

TEST_F(OverlayOnScreens, CounterAndAchievementsEntrySlideOutAndBackIn) {
    openOverlay(CURRENTSCENE::SCENE_BUTTERFLY, 10);
    engine::Node* bar = part("jdt");
    engine::Node* stars = part("star_root");
    overlay->setUIVisible(false);
    bed.advance(0.15f);
    EXPECT_GT(bar->getPositionY(), 1165);
    EXPECT_LT(bar->getPositionY(), 1265);
    bed.advance(0.2f);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(340, 1265));
    EXPECT_EQ(stars->getPosition(), engine::Vec2(0, 1265));

    // Turned round halfway: the last call wins.
    overlay->setUIVisible(true);
    // A full slide takes longer than 0.15 s, as the checks above show, so the next call meets this
    // one still under way.
    bed.advance(0.1f);
    overlay->setUIVisible(false);
    bed.advance(0.1f);
    overlay->setUIVisible(true);
    bed.advance(0.35f);
    // Exact equality matters: a slide that moved by a distance from wherever it was interrupted
    // would end off 1165.
    EXPECT_EQ(bar->getPosition(), engine::Vec2(340, 1165));
    EXPECT_EQ(stars->getPosition(), engine::Vec2(0, 1165));
}
