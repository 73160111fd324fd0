// Items opened by a rewarded video, tapped in a list: the waiting popup while a ready video
// plays, the unlock a fifth of a second after it was watched to the end, nothing after an
// early close, the failure popup when no video is ready, and locked again after a restart.
#include "LocksTestBed.h"

#include "support/FreshLaunch.h"

#include "game/meta/RewardVideoFailView.h"
#include "game/meta/RewardVideoLoadingView.h"
#include "game/meta/RewardVideoLockView.h"

#include "engine/scene/Sprite.h"

#include <climits>
#include <utility>

using namespace partysalon;

using namespace lockstest;

namespace {

bool hasBadge(const Node* item) { return item->getChildByName(RewardVideoLockView::NODE_NAME) != nullptr; }
// Both popups are looked up on the UI layer, not on the screen, and null means not shown.
Node* waitingPopup() { return UiLayer::getInstance()->getChildByName(RewardVideoManager::LOADING_POPUP_NAME); }
Node* failurePopup() { return UiLayer::getInstance()->getChildByName(RewardVideoFailView::NODE_NAME); }

TEST_F(LocksTest, AVideoLockedIconWearsTheVideoBadgeInItsLanguage) {
    launch(0, {FREE_HAIR, VIDEO_HAIR});
    EXPECT_FALSE(hasBadge(list->icon(FREE_HAIR)));
    const Node* badge = list->icon(VIDEO_HAIR)->getChildByName(RewardVideoLockView::NODE_NAME);
    ASSERT_NE(badge, nullptr);
    const engine::Size& icon = list->icon(VIDEO_HAIR)->getContentSize();
    EXPECT_EQ(badge->getPosition(), Vec2(icon.width * 0.5f, icon.height * 0.4f));
    EXPECT_EQ(badge->getLocalZOrder(), INT_MAX);
    const auto* picture = dynamic_cast<const engine::Sprite*>(badge->getChildren().at(0));
    EXPECT_EQ(picture->getFileName(), "lock_ad.png");

    // The list is built again after the switch, so the picture is read from a badge made in the
    // new language.
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_CHINESE);
    list->show({VIDEO_HAIR}, &taps);
    const Node* chinese = list->icon(VIDEO_HAIR)->getChildByName(RewardVideoLockView::NODE_NAME);
    EXPECT_EQ(dynamic_cast<const engine::Sprite*>(chinese->getChildren().at(0))->getFileName(), "lock_adZ.png");
}

TEST_F(LocksTest, AVideoWatchedToTheEndOpensTheTappedItemAFifthOfASecondLater) {
    // Item 6 is a second video item that is not tapped, there to show that the unlock does not
    // spread.
    launch(0, {FREE_HAIR, VIDEO_HAIR, 6});
    videoLoaded();
    tapIcon(VIDEO_HAIR);
    ASSERT_NE(waitingPopup(), nullptr);
    EXPECT_EQ(platformCalls("showRewardVideo"), 1u);
    // The result must be false while the video plays, or a success left from before could open the
    // item early.
    EXPECT_FALSE(RewardVideoManager::getInstance()->getRewardVideoSuccess());
    EXPECT_TRUE(taps.empty());

    videoWatched();
    EXPECT_EQ(waitingPopup(), nullptr);
    // The two waits straddle the delay of 0.2 seconds: at 0.15 the badge must still be there, at
    // 0.25 it must be gone.
    bed.advance(0.15f);
    EXPECT_TRUE(hasBadge(list->icon(VIDEO_HAIR)));
    bed.advance(0.1f);
    EXPECT_FALSE(hasBadge(list->icon(VIDEO_HAIR)));
    EXPECT_EQ(played("chuxian.mp3"), 1u) << "the sparkle";
    EXPECT_TRUE(hasBadge(list->icon(6))) << "only the tapped item opens";
    // The manager must let go of the opened item, or the next video could be credited to it.
    EXPECT_EQ(RewardVideoManager::getInstance()->getOpenLock(), nullptr);

    tapIcon(VIDEO_HAIR);
    EXPECT_EQ(taps, std::vector<int>{VIDEO_HAIR});
}

TEST_F(LocksTest, AVideoClosedEarlyOpensNothing) {
    launch(0, {VIDEO_HAIR});
    videoLoaded();
    tapIcon(VIDEO_HAIR);
    videoClosedEarly();
    EXPECT_EQ(waitingPopup(), nullptr);
    // A full second is well past the unlock delay, so a late unlock would show here.
    bed.advance(1);
    EXPECT_TRUE(hasBadge(list->icon(VIDEO_HAIR)));
    EXPECT_TRUE(RewardVideoManager::getInstance()->getIconIsLock(list->icon(VIDEO_HAIR)));
    // One loaded video serves one showing, even when closed early, so this tap finds none ready.
    tapIcon(VIDEO_HAIR);
    EXPECT_TRUE(taps.empty());
    EXPECT_NE(failurePopup(), nullptr) << "the video was used up";
}

// The play-again video of a party result is started for no item: watched to the end, it must
// not open the item of an earlier video, whether that one was closed early or never heard of.
TEST_F(LocksTest, AVideoStartedForNoItemOpensNoEarlierItem) {
    // Each row ends the first video its own way; the empty function stands for a platform that
    // reports nothing, which leaves the manager still waiting for an answer.
    const std::pair<const char*, void (*)()> endings[] = {{"closed early", videoClosedEarly}, {"no answer", [] {}}};
    for (const auto& [ending, endFirstVideo] : endings) {
        SCOPED_TRACE(ending);
        launch(0, {VIDEO_HAIR});
        videoLoaded();
        tapIcon(VIDEO_HAIR);
        endFirstVideo();
        videoLoaded();
        // Started straight from the platform layer, without a tap on an item, so nothing new is
        // named as the item to open. One remembered from the first video would be opened by the
        // success that follows.
        SDKManager::getInstance()->showRewardVideo();
        videoWatched();
        bed.advance(1);
        EXPECT_TRUE(hasBadge(list->icon(VIDEO_HAIR)));
        EXPECT_TRUE(RewardVideoManager::getInstance()->getIconIsLock(list->icon(VIDEO_HAIR)));
        EXPECT_EQ(RewardVideoManager::getInstance()->getOpenLock(), nullptr);
        // A popup left on the layer would swallow the tap of the next row.
        UiLayer::getInstance()->removeAllChildren();
    }
}

TEST_F(LocksTest, TheWaitingPopupSwallowsEveryOtherTap) {
    launch(0, {FREE_HAIR, VIDEO_HAIR});
    videoLoaded();
    tapIcon(VIDEO_HAIR);
    // Another video is made ready, so a second tap that got through the popup would raise the
    // count of showings to 2.
    videoLoaded();
    tapIcon(VIDEO_HAIR);
    tapIcon(FREE_HAIR);
    EXPECT_EQ(platformCalls("showRewardVideo"), 1u);
    EXPECT_TRUE(taps.empty());
    // The list's tap sound is silent too, so the taps did not reach the list at all.
    EXPECT_EQ(played("click_list.mp3"), 0u);
}

TEST_F(LocksTest, WithNoVideoReadyATapAsksForOneAndSaysSo) {
    // No video is announced as loaded, so the tap has to take the failing path.
    launch(0, {VIDEO_HAIR});
    tapIcon(VIDEO_HAIR);
    EXPECT_EQ(platformCalls("addRewardVideo"), 1u);
    EXPECT_EQ(platformCalls("showRewardVideo"), 0u);
    ASSERT_NE(failurePopup(), nullptr);
    EXPECT_TRUE(hasBadge(list->icon(VIDEO_HAIR)));
    bed.advance(0.6f);

    tapIcon(VIDEO_HAIR); // the popup lies over the list and keeps the tap
    // The count is still one: a tap that reached the icon would have asked for another video.
    EXPECT_EQ(platformCalls("addRewardVideo"), 1u);
    // The button is looked up inside the popup and tapped where it stands on the screen, as a
    // player would close it.
    const Node* ok = GameHelper::getChildFromNodeByName(failurePopup(), "ok");
    bed.tap(worldPositionOf(ok));
    bed.advance(0.6f);
    EXPECT_EQ(failurePopup(), nullptr);
}

TEST_F(LocksTest, AVideoUnlockLastsOnlyUntilTheGameCloses) {
    // The first process proves that the unlock did happen, otherwise the badge in the second would
    // say nothing about forgetting it.
    testsupport::inFreshProcess([this] {
        launch(0, {VIDEO_HAIR});
        videoLoaded();
        tapIcon(VIDEO_HAIR);
        videoWatched();
        bed.advance(0.3f);
        EXPECT_FALSE(hasBadge(list->icon(VIDEO_HAIR)));
    });
    testsupport::inFreshProcess([this] {
        launch(0, {VIDEO_HAIR});
        EXPECT_TRUE(hasBadge(list->icon(VIDEO_HAIR)));
        tapIcon(VIDEO_HAIR);
        // The item is locked in behaviour as well as in looks: the tap does not choose it.
        EXPECT_TRUE(taps.empty());
    });
}

} // namespace
