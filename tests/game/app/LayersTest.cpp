/*
 * Checks three duties of the layers: the effect layer blocks touches while it holds a drag marker,
 * the overlay layer asks for the banner again when a view that hid it is removed, and the main
 * layer lets go of its screen view when emptied.
 */
#include "AppTestBed.h"
#include "support/TouchCounter.h"

#include "game/framework/BaseView.h"

#include "engine/scene/Director.h"

using namespace partysalon;

using apptest::LaunchedGameTest;
using engine::Node;

namespace {

using testsupport::TouchCounter;

} // namespace

TEST_F(LaunchedGameTest, DragMarkerInTheEffectLayerSwallowsEveryTouchUntilItIsGone) {
    bed.launchToHome();
    TouchCounter* screen = TouchCounter::create();
    MainLayer::getInstance()->addChild(screen);

    Node* marker = Node::create();
    EffectLayer::getInstance()->addChild(marker, 0, "drop_view");
    bed.tap({500, 500});
    bed.tap({500, 500}, 1);
    EXPECT_EQ(screen->began, 0);

    marker->removeFromParent();
    bed.tap({500, 500});
    EXPECT_EQ(screen->began, 1);
}

TEST_F(LaunchedGameTest, RemovingAHideBannerViewAsksForTheBannerAgain) {
    bed.launchToHome();
    Node* view = Node::create();
    UiLayer::getInstance()->addHideBannerUI(view);
    EXPECT_EQ(view->getParent(), UiLayer::getInstance());
    // Reaching Home has already asked for the banner, so only the difference counts.
    const size_t before = platformCalls("showBanner");

    UiLayer::getInstance()->removeHideBannerUI(view);
    EXPECT_TRUE(UiLayer::getInstance()->getChildren().empty());
    EXPECT_EQ(platformCalls("showBanner"), before + 1);
}

TEST_F(LaunchedGameTest, MainLayerForgetsTheScreenViewWhenItIsEmptied) {
    bed.launch();
    // Without a view to begin with, the null check at the end would prove nothing.
    ASSERT_NE(MainLayer::getInstance()->getUINode(), nullptr);
    // No screen is built for an identifier outside the list, so nothing takes the logo's place.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE(4), false);
    EXPECT_EQ(MainLayer::getInstance()->getUINode(), nullptr);
}
