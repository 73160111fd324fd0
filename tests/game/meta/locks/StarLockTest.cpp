// Items sold for stars, tapped in a list: the first tap explains, the second pays when the
// balance allows it; another icon in between starts again; a purchase outlives the process.
#include "LocksTestBed.h"

#include "support/FreshLaunch.h"
#include "support/SmallDisk.h"
#include "support/StoreCommits.h"

#include "game/meta/GameJieSuoLockView.h"
#include "game/state/LocalManager.h"

#include "engine/resources/FileUtils.h"

#include "engine/scene/Sprite.h"

#include <utility>

using namespace partysalon;

using namespace lockstest;

namespace {

const float SCALE = 1920.0f / 1210; // the small screen scale of 1080 x 1920

// A missing child answers false, so the same check serves free items and bought ones.
bool hasBadge(const Node* icon) { return icon->getChildByName(GameJieSuoLockView::NODE_NAME) != nullptr; }

// The badge sits wholly inside its own icon, in the top-right corner: in a list of icons
// close together it can only be read as that icon's.
TEST_F(LocksTest, ALockedIconShowsItsPriceAndOnlyItsPriceInItsOwnCorner) {
    // The balance is zero, so a badge here does not depend on being able to pay.
    launch(0, {FREE_HAIR, STAR_HAIR});
    EXPECT_FALSE(hasBadge(list->icon(FREE_HAIR)));
    const Node* badge = list->icon(STAR_HAIR)->getChildByName(GameJieSuoLockView::NODE_NAME);
    ASSERT_NE(badge, nullptr);
    const engine::Size& icon = list->icon(STAR_HAIR)->getContentSize();
    const auto* star = dynamic_cast<const engine::Sprite*>(badge->getChildren().at(0));
    const auto* price = dynamic_cast<const engine::Text*>(badge->getChildren().at(1));
    // The casts give null when the star and the price are not the first and second child, and the
    // lines below dereference both.
    ASSERT_TRUE(star && price);
    // The drawn size is the picture size times the scale, and half of it must reach from the
    // badge's origin to the icon's edge. A star 40 wide at 0.75 draws 30 wide, so the origin would
    // lie 15 inside the right edge.
    const engine::Size starBox = star->getContentSize() * star->getScaleX();
    EXPECT_FLOAT_EQ(badge->getPositionX() + starBox.width / 2, icon.width);
    EXPECT_FLOAT_EQ(badge->getPositionY() + starBox.height / 2, icon.height);
    EXPECT_EQ(star->getScaleX(), 0.75f);
    EXPECT_EQ(price->getString(), "x12");
    EXPECT_EQ(price->getFontSize(), 23);
}

TEST_F(LocksTest, TheFirstTapExplainsAndSpendsNothing) {
    // Twenty stars would cover the price of 12, so an unchanged balance shows that the tap did not
    // sell, rather than that it could not.
    launch(20, {FREE_HAIR, STAR_HAIR});
    tapIcon(STAR_HAIR);
    EXPECT_EQ(notices(), std::vector<std::string>{"en:0_6_5"});
    const Node* bubble = notice("en:0_6_5");
    EXPECT_EQ(bubble->getPositionX(), 540);
    // The tolerance is a sixtieth of 300 scaled units, 300 * 1.587 / 60 or about 7.9 pixels, which
    // leaves room for a frame of movement after the tap.
    EXPECT_NEAR(bubble->getPositionY(), 960, 300 * SCALE / 60) << "rising from the middle";
    EXPECT_FLOAT_EQ(bubble->getScaleX(), SCALE);
    EXPECT_EQ(played("doudou.mp3"), 1u);
    EXPECT_EQ(stars(), 20);
    EXPECT_TRUE(hasBadge(list->icon(STAR_HAIR)));
    EXPECT_TRUE(taps.empty()) << "a locked item is not chosen";
    // The notice must be gone by now, and the balance is read again in case something was charged
    // late.
    bed.advance(1.5f);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(stars(), 20);
}

TEST_F(LocksTest, TheSecondTapPaysWhenTheBalanceAllowsIt) {
    // The balance equals the price exactly, which is the lowest that may buy. Together with the
    // test one star below it, this pins the comparison on both sides.
    launch(HAIR_PRICE, {FREE_HAIR, STAR_HAIR});
    tapIcon(STAR_HAIR);
    tapIcon(STAR_HAIR);
    ASSERT_NE(notice("en:0_6_2"), nullptr);
    // The notice of a sale starts at 1344, higher than the explaining one, with about 4 pixels
    // allowed for movement.
    EXPECT_NEAR(notice("en:0_6_2")->getPositionY(), 1920 * 0.7f, 150 * SCALE / 60);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(savedStars(), 0);
    EXPECT_FALSE(hasBadge(list->icon(STAR_HAIR)));
    EXPECT_TRUE(GameJieSuoManager::getInstance()->getCurrentOpen(HAIR, STAR_HAIR));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("icon_QIRAGAMEHuaZhuang_toufa4"));
    EXPECT_EQ(played("chuxian.mp3"), 1u) << "the sparkle";
    // The tap that pays must not also choose the item; choosing takes a further tap.
    EXPECT_TRUE(taps.empty());

    bed.advance(1.5f);
    EXPECT_TRUE(notices().empty());
    tapIcon(STAR_HAIR);
    EXPECT_EQ(taps, std::vector<int>{STAR_HAIR}) << "now an item like any other";
    EXPECT_EQ(stars(), 0);
}

TEST_F(LocksTest, TooFewStarsBuyNothing) {
    // One star short, 11 against a price of 12.
    launch(HAIR_PRICE - 1, {STAR_HAIR});
    tapIcon(STAR_HAIR);
    tapIcon(STAR_HAIR);
    tapIcon(STAR_HAIR);
    // No time passes between the taps, so all three notices are still up, in order. The third
    // repeats the refusal: a refused payment does not send the icon back to its explanation.
    EXPECT_EQ(notices(), (std::vector<std::string>{"en:0_6_5", "en:0_6_3", "en:0_6_3"}));
    EXPECT_EQ(stars(), HAIR_PRICE - 1);
    EXPECT_TRUE(hasBadge(list->icon(STAR_HAIR)));
    EXPECT_FALSE(GameJieSuoManager::getInstance()->getCurrentOpen(HAIR, STAR_HAIR));
}

TEST_F(LocksTest, AnotherIconTappedInBetweenMakesTheNextTapAFirstOneAgain) {
    // The game is launched once for both rows and each row buys one item, so 50 stars go to 38 and
    // then to 26. That is why the balance is read again inside the loop.
    launch(50, {});
    for (const auto& [item, other] : std::vector<std::pair<int, int>>{{STAR_HAIR, FREE_HAIR}, {8, 12}}) {
        SCOPED_TRACE(other);
        list->show({FREE_HAIR, item, other}, &taps);
        bed.advance(0.6f);
        const int before = stars();
        tapIcon(item);
        tapIcon(other);
        // This is the second tap on the item but not the second in a row. Remembering tapped icons
        // in any way other than by the last one would sell it here.
        tapIcon(item);
        EXPECT_EQ(stars(), before);
        EXPECT_TRUE(hasBadge(list->icon(item)));
        tapIcon(item);
        EXPECT_EQ(stars(), before - HAIR_PRICE) << "two in a row pay";
    }
}

// An icon made later may take the place in memory of the one tapped before.
TEST_F(LocksTest, AnIconMadeLaterIsNeverTakenForTheOneTappedBefore) {
    launch(50, {STAR_HAIR});
    tapIcon(STAR_HAIR);
    EXPECT_NE(GameJieSuoManager::getInstance()->get_last_click(), nullptr);
    // Emptying the list drops the icon the manager still points to, and after a frame the pointer
    // must be null. Left dangling, it could equal the address of the next icon, whose first tap
    // would then pay.
    list->show({}, &taps);
    bed.frame();
    EXPECT_EQ(GameJieSuoManager::getInstance()->get_last_click(), nullptr);
    list->show({STAR_HAIR}, &taps);
    bed.advance(0.6f);
    tapIcon(STAR_HAIR);
    // With 50 stars a wrong match would have sold the item, so the full balance is the proof.
    EXPECT_EQ(stars(), 50);
    EXPECT_EQ(notices().back(), "en:0_6_5");
}

TEST_F(LocksTest, APurchaseOutlivesTheProcess) {
    // The two processes share what the first one stored and nothing held in memory, so the second
    // must rebuild the unlock from storage.
    testsupport::inFreshProcess([this] {
        launch(HAIR_PRICE, {STAR_HAIR});
        tapIcon(STAR_HAIR);
        tapIcon(STAR_HAIR);
        EXPECT_EQ(stars(), 0);
    });
    testsupport::inFreshProcess([this] {
        launch(0, {STAR_HAIR, OTHER_STAR_HAIR});
        EXPECT_FALSE(hasBadge(list->icon(STAR_HAIR)));
        // The unlock is stored per item: buying one star item leaves the other locked.
        EXPECT_TRUE(hasBadge(list->icon(OTHER_STAR_HAIR)));
        tapIcon(STAR_HAIR);
        EXPECT_EQ(taps, std::vector<int>{STAR_HAIR});
        EXPECT_EQ(savedStars(), 0);
    });
}

// A kill at any moment of a purchase leaves the price and the item together or neither.
TEST_F(LocksTest, APurchaseIsOneCommitOfThePriceAndTheUnlock) {
    launch(20, {STAR_HAIR});
    tapIcon(STAR_HAIR);
    // Watching starts after the explaining tap, so just the commits of the paying tap are
    // compared.
    const testsupport::StoreCommits commits({"star_count", "icon_QIRAGAMEHuaZhuang_toufa4"});
    tapIcon(STAR_HAIR);
    // One entry means one commit that already held both values: 20 - 12 = 8 stars and the unlock
    // flag. Two separate writes would give two entries, the first with just one value changed.
    EXPECT_EQ(commits.seen(), (testsupport::StoreCommits::Seen{{"8", "1"}}));
}

// The balance is the game state's, not the overlay's: a screen without the overlay sells as well.
TEST_F(LocksTest, APurchaseWithNoOverlayOnScreenIsOneCommitOrNothing) {
    // A tap pair with its starting balance and the commits it must cause; an empty list means that
    // nothing watched is written.
    struct Row {
        int item;
        const char* key;
        int balance;
        bool bought;
        testsupport::StoreCommits::Seen commits;
    };
    launch(0, {STAR_HAIR, OTHER_STAR_HAIR}, Overlay::NONE);
    ASSERT_EQ(QIRAGAMEUIView::getUIView(), nullptr);
    for (const Row& row : {Row{STAR_HAIR, "icon_QIRAGAMEHuaZhuang_toufa4", 20, true, {{"8", "1"}}},
                           Row{OTHER_STAR_HAIR, "icon_QIRAGAMEHuaZhuang_toufa8", HAIR_PRICE - 1, false, {}}}) {
        SCOPED_TRACE(row.item);
        // With no overlay the balance is set in the game state directly. The first row goes from
        // 20 to 8, the second stays at 11.
        DataManager::getInstance()->setstar_count(row.balance);
        tapIcon(row.item);
        const testsupport::StoreCommits commits({"star_count", row.key});
        tapIcon(row.item);
        EXPECT_EQ(commits.seen(), row.commits);
        EXPECT_EQ(stars(), row.bought ? 8 : HAIR_PRICE - 1);
        EXPECT_EQ(GameJieSuoManager::getInstance()->getCurrentOpen(HAIR, row.item), row.bought);
        EXPECT_EQ(hasBadge(list->icon(row.item)), !row.bought);
        EXPECT_EQ(notices().back(), row.bought ? "en:0_6_2" : "en:0_6_3");
    }
}

// The game plays on with what the disk refused, and saves it with the next commit it takes.
TEST_F(LocksTest, APurchaseOnAFullDiskStaysInPlayAndIsSavedOnceThereIsRoom) {
    testsupport::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << testsupport::SmallDisk::CANNOT_MOUNT;
    engine::FileUtils::getInstance()->setWritablePath(disk.path());
    engine::UserDefault::setStorePath(disk.path());
    // The old balance has to reach the small disk while there is room, so that the file holds a
    // known 20 to compare with later.
    engine::UserDefault::getInstance()->setIntegerForKey("star_count", 20);
    launch(20, {STAR_HAIR});
    // Reads through a second store opened on the same path, because the running one answers from
    // memory. A result of -1 means the key is not in the file, -2 that the file could not be
    // opened.
    const auto inFile = [&disk](const std::string& key) {
        engine::UserDefault later;
        return later.open(disk.path()) ? later.getIntegerForKey(key, -1) : -2;
    };
    // The disk is filled after the launch, so that the purchase is what meets the lack of room.
    ASSERT_TRUE(disk.fill());

    tapIcon(STAR_HAIR);
    tapIcon(STAR_HAIR);
    EXPECT_EQ(stars(), 8);
    EXPECT_FALSE(hasBadge(list->icon(STAR_HAIR)));
    EXPECT_EQ(savedStars(), 8) << "the run reads what it could not write";
    // Neither half of the purchase reached the file: the old balance stands and the unlock key is
    // absent.
    EXPECT_EQ(inFile("star_count"), 20);
    EXPECT_EQ(inFile("icon_QIRAGAMEHuaZhuang_toufa4"), -1);

    disk.freeUp();
    // An unrelated setting is written, and its commit must carry the waiting balance and unlock
    // with it.
    LocalManager::writeLocal_Sound(false);
    EXPECT_EQ(inFile("star_count"), 8);
    EXPECT_EQ(inFile("icon_QIRAGAMEHuaZhuang_toufa4"), 1);
    EXPECT_EQ(inFile("sound_flag"), 0);
}

} // namespace
