// The rating offer every third map entry until it is confirmed, and the rate-us report, on the
// pack's own popup and against the demo service.
#include "ServiceTestBed.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/stage/UiLayer.h"
#include "game/services/KQRateUsManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/PingFenManager.h"
#include "game/services/PingFenView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace partysalon;

namespace {

// Plays map entries against the rating manager and answers its popup by touch, then counts what
// reaches the platform. The fixture puts the UiLayer on the scene, popup() finds the offer among
// that layer's children, and press() taps one of its buttons and waits until it has gone.
// offersOver() declines each offer with the close button, so a test that wants another answer
// makes the third entry itself. The last test leaves the popup aside and reads the rate-us reports
// from the demo service. Tap points come from a node's bounding box, which is in its parent's
// space, so the node needs a parent.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// The manager is a singleton that counts entries, so it is destroyed before and after each test.
// The destructor body runs before the members go, so the manager is dropped while the bed still
// exists.
class RatingOffer : public ::testing::Test {
protected:
    RatingOffer() {
        PingFenManager::destroyInstance();
        bed.scene()->addChild(UiLayer::getInstance());
    }
    ~RatingOffer() override { PingFenManager::destroyInstance(); }

    // Returns null when no popup is up. One that is still on its way out counts as present.
    PingFenView* popup() {
        for (engine::Node* child : UiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<PingFenView*>(child)) return view;
        return nullptr;
    }
    // Map entries from now on that offered the popup, counted from 1.
    std::vector<int> offersOver(int entries) {
        std::vector<int> offered;
        for (int entry = 1; entry <= entries; ++entry) {
            if (PingFenManager::getInstance()->check_add_pingfen()) offered.push_back(entry);
            // A second of frames lets the popup come in fully before its button is tapped.
            bed.advance(1);
            if (popup()) press("close");
        }
        return offered;
    }
    // A failed ASSERT leaves only this helper, not the calling test. The second after the tap
    // covers the pop-out, so the popup must be gone by the last check.
    void press(const char* button) {
        ASSERT_TRUE(popup());
        engine::Node* node = popup()->getUINode()->getChildByName("bg")->getChildByName(button);
        ASSERT_TRUE(node) << button;
        bed.tap(centreOf(node));
        bed.advance(1);
        EXPECT_FALSE(popup()) << button;
    }

    testsupport::GameTestBed bed{{1080, 1920}, PS_CONTENT_DIR};
    testsupport::ParentalGateOff gateOff;
};

TEST_F(RatingOffer, ComesOnEveryThirdMapEntryWhileItIsDeclined) {
    EXPECT_EQ(offersOver(9), (std::vector<int>{3, 6, 9}));
    EXPECT_TRUE(bed.platform().callsTo("onCommon").empty());
    // Three refusals leave the stored flag unset, which is why the offers go on.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(PingFenManager::HAS_PINGFEN_KEY, false));
}

TEST_F(RatingOffer, ConfirmationOpensTheRatingPageAndEndsTheOffersForGood) {
    EXPECT_EQ(offersOver(2), std::vector<int>{});
    // The third entry is made by hand, since offersOver() would close the popup before another
    // button could be tried.
    ASSERT_TRUE(PingFenManager::getInstance()->check_add_pingfen());
    bed.advance(1);
    press("quxiao");
    EXPECT_TRUE(bed.platform().callsTo("onCommon").empty()) << "cancel is no confirmation";

    // The count starts again after a cancel: two quiet entries, then an offer on the third.
    EXPECT_EQ(offersOver(2), std::vector<int>{});
    ASSERT_TRUE(PingFenManager::getInstance()->check_add_pingfen());
    bed.advance(1);
    press("queren");
    EXPECT_EQ(bed.platform().callsTo("onCommon").size(), 1u);
    EXPECT_EQ(offersOver(6), std::vector<int>{});

    // Dropping the manager loses what it held in memory, so six more quiet entries show that the
    // confirmation was stored.
    PingFenManager::destroyInstance();
    EXPECT_EQ(offersOver(6), std::vector<int>{}) << "after a restart";
}

// The store page opens once for one choice: not again for a tap during the pop-out, and not for
// a finger that slides off the button.
TEST_F(RatingOffer, ConfirmOpensTheRatingPageOnceAndOnlyForAFingerThatLiftsOnIt) {
    EXPECT_EQ(offersOver(2), std::vector<int>{});
    ASSERT_TRUE(PingFenManager::getInstance()->check_add_pingfen());
    bed.advance(1);
    engine::Node* confirm = popup()->getUINode()->getChildByName("bg")->getChildByName("queren");
    // The point is noted while the popup is at rest and reused below, after it has begun to leave.
    const engine::Vec2 at = centreOf(confirm);
    bed.touchDown(at);
    bed.touchMove(at + engine::Vec2(0, -400));
    bed.touchUp(at + engine::Vec2(0, -400));
    EXPECT_TRUE(bed.platform().callsTo("onCommon").empty()) << "slid off";
    ASSERT_TRUE(popup());

    bed.tap(at);
    bed.advance(0.1f);
    ASSERT_TRUE(popup()) << "on its way out";
    // Both the confirm and the cancel button are tapped during the pop-out, and neither may add a
    // second platform call.
    bed.tap(at);
    bed.tap(centreOf(popup()->getUINode()->getChildByName("bg")->getChildByName("quxiao")));
    bed.advance(1);
    EXPECT_FALSE(popup());
    EXPECT_EQ(bed.platform().callsTo("onCommon").size(), 1u);
}

TEST_F(RatingOffer, SpeaksEnglishUnlessTheGameIsInChinese) {
    for (LANGUAGE_TYPE language :
         {LANGUAGE_TYPE::LANGUAGE_CHINESE, LANGUAGE_TYPE::LANGUAGE_ENGLISH, LANGUAGE_TYPE::LANGUAGE_ARABIC}) {
        LanguageManager::getInstance()->setCurrentLanguage(language);
        PingFenView* view = PingFenView::create();
        UiLayer::getInstance()->addChild(view);
        auto* title = dynamic_cast<engine::Sprite*>(view->getUINode()->getChildByName("bg")->getChildByName("biaoti"));
        ASSERT_TRUE(title);
        // Arabic stands for the languages without a picture of their own: it must get the English
        // title, and only Chinese must not.
        EXPECT_EQ(title->getFileName().find("w_yingwen_1") != std::string::npos,
                  language != LANGUAGE_TYPE::LANGUAGE_CHINESE)
            << int(language);
        view->removeFromParent();
    }
}

using RateUs = testsupport::ServiceTest;

TEST_F(RateUs, EveryTapIsReported) {
    startService(testsupport::sampleApps(1));
    for (int tap = 0; tap < 3; ++tap) KQRateUsManager::onClickRateUsHttp();
    // The wait ends at three or more requests. The comparison below then demands exactly three,
    // all with the same body.
    ASSERT_TRUE(serverHeard(KQRateUsManager::PATH, 3));
    EXPECT_EQ(demo->bodiesOf(KQRateUsManager::PATH), std::vector<std::string>(3, "country=en-US&app_code=partysalon"));
}

} // namespace
