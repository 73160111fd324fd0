// The two item locks as state: the built-in lists, star unlocks saved by name and number and
// laid over the list at launch, and video unlocks that last only until the process ends.
#include "support/FreshLaunch.h"

#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/stage/UiLayer.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/RewardVideoManager.h"
#include "support/GameTestBed.h"

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace partysalon;

namespace {

using testsupport::GameTest;
using testsupport::inFreshProcess;

// Fetched afresh on each use, so a test that calls bed.launch() midway keeps no manager pointer
// from before it.
GameJieSuoManager* starLocks() { return GameJieSuoManager::getInstance(); }
RewardVideoManager* videoLocks() { return RewardVideoManager::getInstance(); }
engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Every item name is this prefix followed by its category. A saved star unlock's key adds the
// number with no separator, as in icon_QIRAGAMEHuaZhuang_xiezi12.
const std::string P = "icon_QIRAGAMEHuaZhuang_";

// Both managers tell items apart by node name and tag alone, so a bare node without a picture is
// enough. It is not retained here: a test that needs the node after the next frame has to give it
// a parent.
engine::Node* item(const std::string& name, int tag) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setTag(tag);
    return node;
}

TEST_F(GameTest, StarLockListHoldsEveryPricedItemInOrder) {
    const std::vector<int> fourth = {4, 8, 12, 16};
    const std::vector<int> third = {3, 6, 9, 12, 15, 18, 21, 24};
    const std::vector<std::tuple<std::string, std::vector<int>, int>> groups = {
        {"tongkong", fourth, 5},  {"yanying", fourth, 5}, {"meimao", fourth, 5}, {"jiemao", fourth, 5},
        {"saihong", fourth, 5},   {"kouhong", fourth, 5}, {"toufa", fourth, 12}, {"toushi", fourth, 8},
        {"xianglian", fourth, 8}, {"erhuan", fourth, 8},  {"lianyi", third, 15}, {"xiezi", third, 12},
        {"shouna", fourth, 10},
    };
    std::vector<std::tuple<std::string, int, bool, int>> expected;
    // The order is by category as in the table, then by rising number: eleven categories of four
    // and two of eight make 60 entries. Each is expected closed, so an entry left open by an
    // earlier unlock would fail here.
    for (const auto& [category, numbers, cost] : groups)
        for (int number : numbers) expected.emplace_back(P + category, number, false, cost);

    std::vector<std::tuple<std::string, int, bool, int>> actual;
    for (const GAMEJIESUO_TYPE& entry : starLocks()->getLockList())
        actual.emplace_back(entry.name, entry.number, entry.open, entry.cost);
    // Comparing whole vectors checks the order too, so a swapped, doubled or extra entry fails as
    // well as a wrong price.
    EXPECT_EQ(actual, expected);
}

TEST_F(GameTest, VideoLockListHoldsItemsThatAreNeverSoldForStars) {
    std::set<std::pair<std::string, int>> sold;
    for (const GAMEJIESUO_TYPE& entry : starLocks()->getLockList()) sold.emplace(entry.name, entry.number);

    // These lie halfway between the star numbers 4, 8, 12 and 16, so the two lists cannot meet.
    const std::vector<int> fourApart = {2, 6, 10, 14};
    // The even numbers up to 22 without 6, 12 and 18, which are multiples of three and so sold for
    // stars in the two clothes categories.
    const std::vector<int> evenNotThirds = {2, 4, 8, 10, 14, 16, 20, 22};
    for (const char* category : {"tongkong", "yanying", "meimao", "jiemao", "saihong", "kouhong", "toufa", "toushi",
                                 "xianglian", "erhuan", "lianyi", "xiezi", "shouna"}) {
        const std::string name = P + category;
        const bool clothes = name == P + "lianyi" || name == P + "xiezi";
        for (int number : clothes ? evenNotThirds : fourApart) {
            EXPECT_TRUE(videoLocks()->getNodeIsLock(item(name, number))) << name << number;
            EXPECT_EQ(sold.count({name, number}), 0u) << name << number;
        }
    }
    // Each manager answers for its own list only: dress 6 is locked for stars, yet the video
    // manager reports it as not locked. Hairstyle 3 is in neither list.
    EXPECT_FALSE(videoLocks()->getNodeIsLock(item(P + "lianyi", 6))) << "a star-locked dress";
    EXPECT_FALSE(videoLocks()->getNodeIsLock(item(P + "toufa", 3)));
    // A null node is accepted and counts as not locked.
    EXPECT_FALSE(videoLocks()->getNodeIsLock(nullptr));
}

TEST_F(GameTest, BuyingWithStarsOpensTheItemAndSavesItsKey) {
    // The unlock changes both the manager's list and the saved store, so it is kept to a process
    // of its own.
    inFreshProcess([] {
        EXPECT_FALSE(starLocks()->getCurrentOpen(P + "xiezi", 12));
        EXPECT_TRUE(starLocks()->getNodeIsLock(item(P + "xiezi", 12)));
        // The offer is the price in stars. For xiezi that is 12, which only happens to equal the
        // item number used here.
        EXPECT_EQ(starLocks()->getNodeLockOffer(item(P + "xiezi", 12)), 12);

        starLocks()->setCurrentOpen(P + "xiezi", 12);
        EXPECT_TRUE(starLocks()->getCurrentOpen(P + "xiezi", 12));
        EXPECT_FALSE(starLocks()->getNodeIsLock(item(P + "xiezi", 12)));
        EXPECT_TRUE(store()->getBoolForKey("icon_QIRAGAMEHuaZhuang_xiezi12"));
        // Number 12 is priced in both clothes categories, so a lookup by number alone would open
        // this one too.
        EXPECT_FALSE(starLocks()->getCurrentOpen(P + "lianyi", 12)) << "same number, other category";
        EXPECT_FALSE(store()->getBoolForKey("icon_QIRAGAMEHuaZhuang_lianyi12"));
    });
}

TEST_F(GameTest, AnItemNotInTheStarListIsNeverLocked) {
    // Hairstyle 2 is a video item, 17 lies past the last priced number, and the last two have a
    // category the list does not know. The star manager calls them all open at price 0, so a
    // caller must ask the video manager as well.
    for (const auto& [name, number] :
         std::vector<std::pair<std::string, int>>{{P + "toufa", 2}, {P + "toufa", 17}, {P + "hat", 4}, {"", 0}}) {
        EXPECT_TRUE(starLocks()->getCurrentOpen(name, number)) << name << number;
        EXPECT_FALSE(starLocks()->getNodeIsLock(item(name, number))) << name << number;
        EXPECT_EQ(starLocks()->getNodeLockOffer(item(name, number)), 0) << name << number;
    }
    // Opening an item outside the list is ignored and leaves no key in the store.
    starLocks()->setCurrentOpen(P + "hat", 4);
    EXPECT_FALSE(store()->getBoolForKey("icon_QIRAGAMEHuaZhuang_hat4"));
}

// Saved flags are found by name and number, so keys of items the list no longer has are
// ignored and the list keeps its shape.
TEST_F(GameTest, LaunchLaysSavedStarUnlocksOverTheList) {
    inFreshProcess([this] {
        store()->setBoolForKey("icon_QIRAGAMEHuaZhuang_toufa4", true);
        store()->setBoolForKey("icon_QIRAGAMEHuaZhuang_lianyi21", true);
        // Dress 22 is opened by a video and has no star entry, so this key finds nothing to open.
        store()->setBoolForKey("icon_QIRAGAMEHuaZhuang_lianyi22", true);
        // A key that exists but holds false must leave its item closed; being present is not
        // enough.
        store()->setBoolForKey("icon_QIRAGAMEHuaZhuang_toufa8", false);
        // Counted before the launch, so an entry added for the stray dress 22 key would show as a
        // difference afterwards.
        const size_t entries = starLocks()->getLockList().size();
        bed.launch();

        std::set<std::pair<std::string, int>> open;
        for (const GAMEJIESUO_TYPE& entry : starLocks()->getLockList())
            if (entry.open) open.emplace(entry.name, entry.number);
        EXPECT_EQ(open, (std::set<std::pair<std::string, int>>{{P + "toufa", 4}, {P + "lianyi", 21}}));
        EXPECT_EQ(starLocks()->getLockList().size(), entries);
    });
}

TEST_F(GameTest, VideoUnlocksLastUntilTheGameCloses) {
    inFreshProcess([this] {
        bed.launch();
        videoLocks()->setCurrentOpen(P + "shouna", 6);
        EXPECT_FALSE(videoLocks()->getNodeIsLock(item(P + "shouna", 6)));
        EXPECT_TRUE(videoLocks()->getNodeIsLock(item(P + "shouna", 10)));
    });
    // The second process launches without the first one's memory. Bag 6 is locked again, which
    // shows that the video unlock was not written to the store.
    inFreshProcess([this] {
        bed.launch();
        EXPECT_TRUE(videoLocks()->getNodeIsLock(item(P + "shouna", 6)));
    });
}

// The item whose video plays, on the screen with its badge, and the waiting popup above it.
class VideoClose : public GameTest {
protected:
    // The waiting popup is put up by hand, so that each test can see onRewardVideoClose take it
    // down.
    VideoClose() {
        UiLayer* overlay = UiLayer::getInstance();
        bed.scene()->addChild(overlay);
        overlay->addChild(item(RewardVideoManager::LOADING_POPUP_NAME, 0));
    }

    // The badge is an ordinary child node, separate from the lock state, which goes by name and
    // number. The tests check both, since one could change without the other.
    engine::Node* onScreen(const std::string& name, int number) {
        engine::Node* node = item(name, number);
        node->addChild(item("lock_rewardvideo", 0));
        bed.scene()->addChild(node);
        return node;
    }
    bool hasBadge(engine::Node* node) { return node->getChildByName("lock_rewardvideo") != nullptr; }
};

TEST_F(VideoClose, AVideoWatchedToTheEndUnlocksExactlyItsItemAfterAFifthOfASecond) {
    engine::Node* hair = onScreen(P + "toufa", 10);
    videoLocks()->setOpenLock(hair);
    videoLocks()->onRewardVideoClose(true);
    EXPECT_EQ(UiLayer::getInstance()->getChildByName("video_loading"), nullptr);

    // 0.15 s is short of the 0.2 s delay and the next 0.1 s passes it, so the two checks enclose
    // the moment of unlocking. The popup is already gone by then.
    bed.advance(0.15f);
    EXPECT_TRUE(hasBadge(hair));
    EXPECT_TRUE(videoLocks()->getNodeIsLock(hair));
    bed.advance(0.1f);
    EXPECT_FALSE(hasBadge(hair));
    EXPECT_FALSE(videoLocks()->getNodeIsLock(hair));
    EXPECT_EQ(videoLocks()->getOpenLock(), nullptr);
    // Same category with another number, then same number with another category: neither may open
    // along with hair 10.
    EXPECT_TRUE(videoLocks()->getNodeIsLock(item(P + "toufa", 14)));
    EXPECT_TRUE(videoLocks()->getNodeIsLock(item(P + "toushi", 10)));
}

TEST_F(VideoClose, AVideoClosedEarlyUnlocksNothingAndLetsTheItemGo) {
    engine::Node* lashes = onScreen(P + "jiemao", 6);
    videoLocks()->setOpenLock(lashes);
    videoLocks()->onRewardVideoClose(false);
    EXPECT_EQ(UiLayer::getInstance()->getChildByName("video_loading"), nullptr);
    // Five times the unlock delay, so an unlock that was merely late would be caught.
    bed.advance(1.0f);
    EXPECT_TRUE(hasBadge(lashes));
    EXPECT_TRUE(videoLocks()->getNodeIsLock(lashes));
    EXPECT_EQ(videoLocks()->getOpenLock(), nullptr);
}

TEST_F(VideoClose, AnItemThatLeftTheScreenDuringTheVideoIsStillUnlocked) {
    engine::Node* bag = onScreen(P + "shouna", 14);
    videoLocks()->setOpenLock(bag);
    bag->removeFromParent(); // the screen changed while the video played
    bed.frame();             // and nothing else holds the item now
    videoLocks()->onRewardVideoClose(true);
    // No time passes between the close and this check, so an item that is gone is unlocked at
    // once, without the delay. A new node is asked about because bag may no longer be used after
    // the frame above.
    EXPECT_FALSE(videoLocks()->getNodeIsLock(item(P + "shouna", 14)));
    EXPECT_EQ(videoLocks()->getOpenLock(), nullptr);
}

TEST_F(VideoClose, AnotherItemChosenDuringTheDelayIsNotUnlockedWithIt) {
    engine::Node* blush = onScreen(P + "saihong", 2);
    engine::Node* lipstick = onScreen(P + "kouhong", 2);
    videoLocks()->setOpenLock(blush);
    videoLocks()->onRewardVideoClose(true);
    bed.frame();
    // One frame after the close is well inside the 0.2 s delay, so blush is still waiting when
    // lipstick takes its place.
    videoLocks()->setOpenLock(lipstick);
    bed.advance(0.3f);
    EXPECT_FALSE(videoLocks()->getNodeIsLock(blush));
    EXPECT_TRUE(videoLocks()->getNodeIsLock(lipstick));
    EXPECT_TRUE(hasBadge(lipstick));
    // The end of the delay lets go of the item it began with, not of a later choice.
    EXPECT_EQ(videoLocks()->getOpenLock(), lipstick);
}

} // namespace
