/*
 * Checks ScreenManager's static helpers: those that fit a design size to the window, and those
 * that work out a node's scale and visibility from the nodes above it. A headless bed is enough,
 * as no game is launched.
 */
#include "game/app/ScreenManager.h"

#include "support/GameTestBed.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using namespace partysalon;

using engine::Node;

namespace {

// A window size with the four scales expected for a design of 680 by 1210.
struct ScreenCase {
    engine::Size screen;
    float big, small, fullX, fullY;
};

} // namespace

TEST(ScreenScale, HelpersFitTheDesignSizeToTheScreen) {
    testsupport::Headless bed;
    // For 1536 x 2048 the ratios are 1536/680 = 2.2588 and 2048/1210 = 1.6926. The big scale takes
    // the larger and the small scale the smaller, while full X and full Y keep to their own axis.
    // In the 720 x 1600 row the height gives the larger one.
    const ScreenCase cases[] = {
        {{1080, 1920}, 1.5882353f, 1.5867769f, 1.5882353f, 1.5867769f},
        {{1536, 2048}, 2.2588235f, 1.6925620f, 2.2588235f, 1.6925620f},
        {{720, 1600}, 1.3223140f, 1.0588235f, 1.0588235f, 1.3223140f},
        {{680, 1210}, 1, 1, 1, 1},
    };
    for (const ScreenCase& c : cases) {
        engine::Director::getInstance()->setWinSize(c.screen);
        SCOPED_TRACE(testing::Message() << c.screen.width << " x " << c.screen.height);
        EXPECT_FLOAT_EQ(ScreenManager::getScreenBigScale(680, 1210), c.big);
        EXPECT_FLOAT_EQ(ScreenManager::getScreenSmallScale(680, 1210), c.small);
        EXPECT_FLOAT_EQ(ScreenManager::getScreenFullScaleX(680), c.fullX);
        EXPECT_FLOAT_EQ(ScreenManager::getScreenFullScaleY(1210), c.fullY);
    }
}

TEST(ScreenScale, NodeScaleOnScreenMultipliesItsAncestorsScales) {
    testsupport::Headless bed;
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* node = Node::create();
    root->setScale(2);
    parent->setScale(0.5f, 3);
    node->setScale(1.5f, 0.25f);
    root->addChild(parent);
    parent->addChild(node);
    // The node's own scale counts as well: 2 x 0.5 x 1.5 across and 2 x 3 x 0.25 upwards both make
    // 1.5.
    EXPECT_FLOAT_EQ(ScreenManager::getScreenNodeScaleX(node), 1.5f);
    EXPECT_FLOAT_EQ(ScreenManager::getScreenNodeScaleY(node), 1.5f);
    EXPECT_FLOAT_EQ(ScreenManager::getScreenNodeScaleX(root), 2);
}

TEST(ScreenScale, NodeIsVisibleOnScreenWhenEveryAncestorButNotItselfIsVisible) {
    testsupport::Headless bed;
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* node = Node::create();
    root->addChild(parent);
    parent->addChild(node);
    node->setVisible(false);
    // The node's own flag is left out, so a caller who cares about it has to ask the node too.
    EXPECT_TRUE(ScreenManager::getScreenNodeVisible(node));
    EXPECT_TRUE(ScreenManager::getScreenNodeVisible(root));
    root->setVisible(false);
    EXPECT_FALSE(ScreenManager::getScreenNodeVisible(node));
    // The root has no ancestors, so the answer stays true even while it is hidden.
    EXPECT_TRUE(ScreenManager::getScreenNodeVisible(root));
    root->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(ScreenManager::getScreenNodeVisible(node));
}
