// The exit popup the back key opens over the home screen, played with real touches and a
// catalogue from the demo service over real HTTP: one popup however often the key is pressed,
// closing and opening again, quitting, its pictures by locale and its grid of apps.
#include "services/kqapp/ServiceTestBed.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/FileUtils.h"
#include "game/stage/MainLayer.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/services/KQAppView.h"
#include "game/services/SDKManager.h"
#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using testsupport::centreOf;

// Fixture with the main layer on the test scene, so that a pressed back key has something to
// answer it, and a fixed random seed, so that the apps drawn into the grid are the same on each
// run.
class ExitPopup : public testsupport::ServiceTest {
protected:
    ExitPopup() {
        engine::FileUtils::getInstance()->addSearchPath("sound");
        bed.scene()->addChild(MainLayer::getInstance());
        GameRandom::seed(3);
    }

    // Looks only at the scene's direct children and tells the popup by its type, not its name, so
    // a second one opened under another name would still be counted.
    std::vector<KQAppTuiChuView*> popups() {
        std::vector<KQAppTuiChuView*> found;
        for (engine::Node* child : bed.scene()->getChildren())
            if (auto* view = dynamic_cast<KQAppTuiChuView*>(child)) found.push_back(view);
        return found;
    }
    // Null for no popup and also for more than one, so a test that asserts popup() proves there is
    // exactly one. frame() and part() use the result unchecked and need an open popup.
    KQAppTuiChuView* popup() {
        const std::vector<KQAppTuiChuView*> all = popups();
        return all.size() == 1 ? all.front() : nullptr;
    }
    // Open and come to rest, so that it takes touches.
    KQAppTuiChuView* opened() {
        bed.pressBack();
        // The extra tenth of a second takes the popup past the end of its slide; a tap during the
        // slide is ignored.
        bed.advance(KQAppTuiChuView::SLIDE_SECONDS + 0.1f);
        return popup();
    }
    engine::Node* frame() { return popup()->getUINode()->getChildByName(KQAppTuiChuView::FRAME); }
    // The quit button shares its name with the frame that holds it.
    engine::Node* part(const char* name) { return frame()->getChildByName(name); }
    // The cast is not checked, so the node must be a sprite.
    static std::string pictureOf(engine::Node* node) { return dynamic_cast<engine::Sprite*>(node)->getFileName(); }
    // Keeps the order of the grid's children, so an index into the result is a position among the
    // visible slots, not among all of them.
    std::vector<engine::Node*> shownSlots() {
        std::vector<engine::Node*> shown;
        for (engine::Node* slot : part(KQAppTuiChuView::GRID)->getChildren())
            if (slot->isVisible()) shown.push_back(slot);
        return shown;
    }
};

// Two presses come with no frame between them and a third after one frame, so the guard has to
// hold both within a frame and once the popup is on the scene.
TEST_F(ExitPopup, TwoBackPressesOpenOnePopupNamedForTheGuard) {
    bed.pressBack();
    bed.pressBack();
    bed.frame();
    bed.pressBack();
    bed.advance(1);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popup()->getName(), MainLayer::EXIT_POPUP_NAME);
    EXPECT_EQ(popup()->getPosition(), engine::Vec2::ZERO);
}

TEST_F(ExitPopup, CloseTakesItAwayAndTheNextBackPressOpensItAgain) {
    bed.pressBack();
    // A tenth of a second leaves the popup still sliding, which the first tap relies on:
    // SLIDE_SECONDS has to stay longer than this.
    bed.advance(0.1f);
    ASSERT_TRUE(popup());
    bed.tap(centreOf(part(KQAppTuiChuView::CLOSE)));
    bed.advance(1);
    ASSERT_TRUE(popup()) << "a tap while it slides in counts for nothing";

    // The second that passed after the first tap brought the popup to rest. The centre is worked
    // out again because the button has moved since then.
    bed.tap(centreOf(part(KQAppTuiChuView::CLOSE)));
    bed.advance(1);
    EXPECT_TRUE(popups().empty());
    // Two taps but one sound: the tap during the slide was not even heard as a click.
    EXPECT_EQ(bed.timesPlayed("doudou.mp3"), 1u);

    EXPECT_TRUE(opened());
}

TEST_F(ExitPopup, QuitEndsTheDirectorsLoop) {
    ASSERT_TRUE(opened());
    bed.tap(centreOf(part(KQAppTuiChuView::QUIT)));
    engine::Director* director = engine::Director::getInstance();
    EXPECT_TRUE(director->isEnded());
    // Taken after the end, so equal counts before and after a whole second of advancing show that
    // no further frame runs.
    const uint64_t frames = director->getTotalFrames();
    bed.advance(1);
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_FALSE(director->getRunningScene());
}

TEST_F(ExitPopup, HidesTheBannerWhileItIsOpen) {
    // The banner must be showing beforehand, otherwise the hidden state below would prove nothing
    // and there would be nothing to bring back.
    SDKManager::getInstance()->showBanner();
    ASSERT_TRUE(opened());
    EXPECT_FALSE(SDKManager::getInstance()->getBannerVisible());
    bed.tap(centreOf(part(KQAppTuiChuView::CLOSE)));
    bed.advance(1);
    EXPECT_TRUE(SDKManager::getInstance()->getBannerVisible());
}

TEST_F(ExitPopup, ShowsItsOwnPicturesOnlyToAChineseLocale) {
    struct Case {
        const char* language;
        const char* frame;
        const char* quit;
        const char* more;
    };
    // Only the plain code "zh" gets the first set of pictures; "zh-Hant" falls in with English, so
    // the match is on the whole code and not on its beginning.
    const Case cases[] = {
        {"zh", "tuichu/kuang.png", "tuichu/tuichu.png", "tuichu/tuijian.png"},
        {"en", "tuichu/kuang2.png", "tuichu/tuichu1.png", "tuichu/tuijian1.png"},
        {"zh-Hant", "tuichu/kuang2.png", "tuichu/tuichu1.png", "tuichu/tuijian1.png"},
    };
    for (const Case& c : cases) {
        // The manager is dropped before the platform's answer changes, so that nothing it holds
        // from the previous language reaches the next popup.
        KQAppManager::destroyInstance();
        bed.platform().setResult("getLanguage", {engine::CallStatus::Ok, c.language});
        ASSERT_TRUE(opened()) << c.language;
        // Searches within the file name so that a leading folder does not matter. The names still
        // tell the sets apart: "tuichu/kuang.png" does not occur in "tuichu/kuang2.png".
        EXPECT_NE(pictureOf(frame()).find(c.frame), std::string::npos) << c.language;
        EXPECT_NE(pictureOf(part(KQAppTuiChuView::QUIT)).find(c.quit), std::string::npos) << c.language;
        EXPECT_NE(pictureOf(part(KQAppTuiChuView::MORE_GAMES)).find(c.more), std::string::npos) << c.language;
        // Without this the next case's back press would meet a popup already open and its pictures
        // would be those of the old language.
        popup()->removeFromParent();
    }
}

TEST_F(ExitPopup, RecommendsDifferentAppsAtRandomAndASlotOpensItsLink) {
    catalogueOf(7);
    ASSERT_TRUE(opened());
    const std::vector<engine::Node*> slots = shownSlots();
    // With seven apps in the catalogue no slot may be left hidden, so the visible slots must be as
    // many as the grid's children.
    ASSERT_EQ(slots.size(), part(KQAppTuiChuView::GRID)->getChildren().size());
    std::set<int> ids;
    for (engine::Node* slot : slots) ids.insert(slot->getTag());
    // A slot's tag is the id of its app. A set drops duplicates, so equal sizes mean that no app
    // is shown twice.
    EXPECT_EQ(ids.size(), slots.size());

    bed.tap(centreOf(slots[1]->getChildByName("name")));
    bed.frame();
    const std::vector<engine::PlatformCall> opens = bed.platform().callsTo("onOpenOther");
    ASSERT_EQ(opens.size(), 1u);
    // The link is looked up through the tapped slot's tag, so the test holds whichever app the
    // random draw put there.
    EXPECT_EQ(opens[0].args, std::vector<std::string>{apps()->getApp(slots[1]->getTag()).app_url});
    EXPECT_TRUE(popup()) << "the popup stays";
}

TEST_F(ExitPopup, MoreGamesOpensTheFullListOverIt) {
    ASSERT_TRUE(opened());
    bed.tap(centreOf(part(KQAppTuiChuView::MORE_GAMES)));
    bed.frame();
    int lists = 0;
    // Each comparison adds 0 or 1, so this counts the full lists on the scene and would also
    // notice a second one.
    for (engine::Node* child : bed.scene()->getChildren()) lists += dynamic_cast<KQAppView*>(child) != nullptr;
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(popup());
}

} // namespace
