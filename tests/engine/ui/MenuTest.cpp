/*
 * Drives a menu with simulated touches and checks which item fires, which picture shows and
 * whether the touch reaches what lies below. The fixture puts a touch-claiming view under the
 * menu, so its counter shows when the menu let a touch through. Callbacks only count and record,
 * and the tests compare those counters after each gesture.
 */
#include "Pictures.h"
#include "support/HeadlessFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// A menu in a layer above a view that claims every touch, with a 100 × 60 button centred
// at (300, 400) and a second one at (600, 400).
class MenuTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override { build(); }

    // Separate from SetUp because one test rebuilds the scene for each of its cases. Every node
    // pointer is assigned anew here; the counters are not reset.
    void build() {
        normal = uitest::writePicture(bed.writablePath(), "normal.png", 100, 60);
        pressed = uitest::writePicture(bed.writablePath(), "pressed.png", 100, 60);
        disabled = uitest::writePicture(bed.writablePath(), "disabled.png", 100, 60);

        Node* view = Node::create();
        bed.scene()->addChild(view);
        TouchListener* listener = TouchListener::create();
        // Returning true claims the touch, so the count rises only for touches that the menu has
        // not taken first.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++viewTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);

        // Added after the view, which puts the layer and its menu in front of it.
        layer = Node::create();
        bed.scene()->addChild(layer);
        button = MenuItemImage::create(normal, pressed, disabled, [this](Ref* sender) {
            ++taps;
            lastSender = sender;
        });
        button->setPosition({300, 400});
        other = MenuItemImage::create(normal, normal, [this](Ref*) { ++otherTaps; });
        other->setPosition({600, 400});
        menu = Menu::create(button, other);
        layer->addChild(menu);
    }

    std::string normal, pressed, disabled;
    Node* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* button = nullptr;
    MenuItemImage* other = nullptr;
    int taps = 0, otherTaps = 0, viewTouches = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, ATapOnAnItemCallsItsCallbackOnceAndHidesTheTouchFromTheViewBelow) {
    // 30 right and 20 up from the centre, inside the button's half size of 50 by 30.
    bed.tap({330, 420});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(lastSender, button);
    EXPECT_EQ(otherTaps, 0);
    EXPECT_EQ(viewTouches, 0);
    bed.tap({600, 400});
    EXPECT_EQ(otherTaps, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, APressShowsTheSelectedPictureUntilTheFingerLeavesOrLifts) {
    EXPECT_EQ(button->getDisplayedImage(), button->getNormalImage());
    bed.touchDown({300, 400});
    EXPECT_EQ(button->getDisplayedImage(), button->getSelectedImage());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    // 200 away from the centre, well outside the button, though the finger is still down.
    bed.touchMove({500, 400});
    EXPECT_EQ(button->getDisplayedImage(), button->getNormalImage());
    bed.touchMove({310, 390});
    EXPECT_EQ(button->getDisplayedImage(), button->getSelectedImage()) << "back on the item";
    // Leaving the item did not give up the press: lifting after coming back still counts as a tap.
    bed.touchUp({310, 390});
    EXPECT_EQ(button->getDisplayedImage(), button->getNormalImage());
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, APressReleasedOffTheItemDoesNothing) {
    // The second release is on the other button, which must not fire, as the press did not begin
    // there.
    const Vec2 releases[] = {{500, 400}, {600, 400} /* on the other item */};
    for (const Vec2& release : releases) {
        bed.touchDown({300, 400});
        bed.touchMove({450, 400});
        bed.touchMove(release);
        bed.touchUp(release);
    }
    bed.touchDown({300, 400});
    // The finger is still on the button, so only the cancel keeps this from being a tap.
    bed.touchCancel({300, 400});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(otherTaps, 0);
    EXPECT_EQ(viewTouches, 0) << "the pressed finger stays the menu's";
}

TEST_F(MenuTest, InertItemsAndMenusLetTheTouchThroughAndCallNothing) {
    const struct {
        const char* what;
        // Runs after build. The lambdas capture the fixture, not the nodes, so they act on the
        // newly built ones.
        std::function<void()> make;
    } cases[] = {
        {"disabled item", [this] { button->setEnabled(false); }},
        {"invisible item", [this] { button->setVisible(false); }},
        {"disabled menu", [this] { menu->setEnabled(false); }},
        {"invisible ancestor", [this] { layer->setVisible(false); }},
        {"paused menu", [this] { menu->pause(); }},
        {"menu out of the scene", [this] { menu->removeFromParent(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's view and menu, which would otherwise stay in the scene and
        // could take the touch as well.
        bed.scene()->removeAllChildren();
        taps = viewTouches = 0;
        build();
        c.make();
        bed.tap({300, 400});
        EXPECT_EQ(taps, 0);
        EXPECT_EQ(viewTouches, 1);
    }
}

TEST_F(MenuTest, PicturesFallBackToTheNormalOneAndFollowTheEnabledState) {
    button->setEnabled(false);
    EXPECT_EQ(button->getDisplayedImage(), button->getDisabledImage());
    button->setEnabled(true);
    EXPECT_EQ(button->getDisplayedImage(), button->getNormalImage());

    // One picture that cannot be found and one with no name: both states must fall back to the
    // normal picture, which also gives the size.
    MenuItemImage* bare = MenuItemImage::create(normal, "missing.png", "");
    EXPECT_EQ(bare->getSelectedImage(), nullptr);
    EXPECT_EQ(bare->getContentSize(), Size(100, 60));
    bare->selected();
    EXPECT_EQ(bare->getDisplayedImage(), bare->getNormalImage());
    bare->setEnabled(false);
    EXPECT_EQ(bare->getDisplayedImage(), bare->getNormalImage());
    EXPECT_TRUE(bare->getNormalImage()->isVisible());
}

TEST_F(MenuTest, AnItemsTintReachesItsPictures) {
    button->setColor({128, 128, 128});
    EXPECT_EQ(button->getColor(), Color3(128, 128, 128));
    EXPECT_EQ(button->getSelectedImage()->getDisplayedColor(), Color3(128, 128, 128));
    // Set two levels up, on the menu, and passed down through the item, whose own opacity leaves
    // the 100 unchanged.
    menu->setOpacity(100);
    EXPECT_EQ(button->getNormalImage()->getDisplayedOpacity(), 100);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuThatCalledIt) {
    button->setCallback([this](Ref*) {
        ++taps;
        // The menu is taken out while its own touch handling is still on the call stack, so it
        // must survive until the callback has returned.
        layer->removeAllChildren();
    });
    bed.tap({300, 400});
    bed.frame();
    EXPECT_EQ(taps, 1);
    // The button is gone, so this second tap is the one that reaches the view.
    bed.tap({300, 400});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(viewTouches, 1);
}

TEST_F(MenuTest, ATurnedItemIsHitWhereItsTurnedBoxLies) {
    other->setRotation(90); // 60 wide, 100 high around (600, 400)
    // 45 above the centre: inside the turned box, which reaches 50, but outside the unturned one,
    // which reaches 30. The tap at 645 is the reverse, inside only if the rotation were ignored,
    // and so falls to the view.
    bed.tap({600, 445});
    EXPECT_EQ(otherTaps, 1);
    bed.tap({645, 400});
    EXPECT_EQ(otherTaps, 1);
    EXPECT_EQ(viewTouches, 1);
}

} // namespace
