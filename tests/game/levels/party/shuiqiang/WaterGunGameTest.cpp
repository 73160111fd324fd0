// The water-gun game on the pack's beach: friends called out and sent back, hits tested against
// each friend's drawn shape, the squirts of friends left out, the gun's aim, the guided start and
// the thirty seconds of play and the photo stage after the result, with every tap going
// through the touch dispatcher.
#include "PopOutTestBed.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEShuiQiangView.h"

#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using popouttest::GUIDE_STARTS;
using popouttest::PLAY_STARTS;

// Fixture for the tests below: it adds the choice between the guided and the plain start, and taps
// aimed at a friend's head. Friends go by tags 1 to 4. A friend's opacity doubles as her state:
// MOVING while she slides, OUT once she stands and can be hit.
class WaterGunGame : public popouttest::PopOutTest<QIRAGAMEShuiQiangView> {
protected:
    // The flag is stored before the view opens, because it decides the start: true leads to play
    // at PLAY_STARTS, false to the guided start at GUIDE_STARTS. This method hides the base's
    // openGame, hence the qualified call. The result can be null, so the tests assert it first.
    QIRAGAMEShuiQiangView* openGame(bool hintSeen) {
        DataManager::getInstance()->set_haibian_tishi(hintSeen);
        return PopOutTest::openGame(CURRENTSCENE::SCENE_SHUIQIANG, 3);
    }
    // Where her face is on screen: the middle of her drawing.
    Vec2 faceOf(int tag) { return find(friendAt(tag), "head")->convertToWorldSpace({0, 0}); }
    void tapFriend(int tag) { bed.tap(faceOf(tag)); }
    // Null while no hand is shown, which lets the tests check both its coming and its going.
    static Node* hand() { return EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME); }
};

} // namespace

TEST_F(WaterGunGame, WithAllFourFriendsOutNoneMoreIsCalled) {
    ASSERT_NE(openGame(true), nullptr);
    EXPECT_TRUE(friendsOut().empty()) << "everyone starts behind cover";
    for (int i = 0; i < 4; ++i) game->come_ren(false);
    EXPECT_EQ(friendsOut(), (std::vector<int>{1, 2, 3, 4}));
    // The slide in takes half a second, so after 0.6 seconds all four have changed from MOVING to
    // OUT. The slide sounds are counted only then, so that the fifth call is measured alone.
    bed.advance(0.6f);
    const size_t slides = played("daojuchuxian.mp3");
    game->come_ren(false);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEShuiQiangView::OUT) << tag;
    EXPECT_EQ(played("daojuchuxian.mp3"), slides) << "no one slides";
}

TEST_F(WaterGunGame, AFriendStillSlidingInCannotBeHitButOnceHomeSheIs) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.05f);
    ASSERT_TRUE(game->getplaying());
    const std::vector<int> out = friendsOut();
    ASSERT_EQ(out.size(), 1u) << "the first friend is called at once";
    const int tag = out[0];
    ASSERT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEShuiQiangView::MOVING);
    // A shot at a friend who is still MOVING goes off as a miss: the gun sounds and is spent, but
    // no point and no laugh follow.
    tapFriend(tag);
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_EQ(played("haha" + std::to_string(tag) + ".mp3"), 0u);
    EXPECT_EQ(played("yanhua.mp3"), 1u) << "the shot is fired all the same";
    EXPECT_FALSE(game->getcanShoot());
    // 0.55 seconds outlast both the rest of her slide and the wait before the gun can shoot again.
    bed.advance(0.55f);
    ASSERT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEShuiQiangView::OUT);
    ASSERT_TRUE(game->getcanShoot());
    tapFriend(tag);
    EXPECT_EQ(game->getscore(), 1);
    EXPECT_EQ(played("haha" + std::to_string(tag) + ".mp3"), 1u);
    EXPECT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEShuiQiangView::MOVING) << "she is sent back";
    bed.advance(1.05f);
    EXPECT_FALSE(friendAt(tag)->isVisible()) << "behind cover again";
}

TEST_F(WaterGunGame, OfTwoFriendsUnderTheFingerTheOneWithTheLowerTagIsHit) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 1.0f);
    // Play has called a friend of its own by now; clearing the field leaves only those the test
    // puts out.
    clearAll();
    // Both friends share one spot and the higher tag is put out first, so the hit cannot be
    // explained by who has been out longest.
    friendAt(3)->setPosition(friendAt(2)->getPosition());
    standOut(3);
    standOut(2);
    tapFriend(2);
    EXPECT_EQ(friendAt(2)->getOpacity(), QIRAGAMEShuiQiangView::MOVING);
    EXPECT_EQ(friendAt(3)->getOpacity(), QIRAGAMEShuiQiangView::OUT);
    EXPECT_EQ(played("haha2.mp3"), 1u);
    EXPECT_EQ(played("haha3.mp3"), 0u);
    EXPECT_EQ(game->getscore(), 1) << "one shot, one hit";
}

TEST_F(WaterGunGame, ATapBesideAFriendsDrawingMissesHer) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 1.0f);
    clearAll();
    standOut(1);
    // A corner of her picture, inside its frame but clear of her.
    Node* friendNode = friendAt(1);
    // Four units in from the frame's lower left corner. The shot sound checked below shows that
    // the tap was judged a miss rather than ignored.
    bed.tap(friendNode->convertToWorldSpace({4, 4}));
    EXPECT_EQ(friendNode->getOpacity(), QIRAGAMEShuiQiangView::OUT);
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_EQ(played("yanhua.mp3"), 1u);
}

// Called before play, so no other friend comes out to squirt.
TEST_F(WaterGunGame, AFriendOutForNineSecondsSquirtsAtFourAndEightSecondsAndZeroStaysZero) {
    ASSERT_NE(openGame(true), nullptr);
    // The argument is true here, where she is expected to squirt; the tests that only need a
    // friend out pass false.
    game->come_ren(true);
    // Counted from the call, she slides for half a second and squirts at 4.5 and 8.5 seconds. The
    // checks fall at 4.45 (none yet), 4.55 (one), 5.05 (its splash), 8.55 (two) and 9.5 seconds
    // (still two).
    bed.advance(0.5f + 3.95f);
    EXPECT_EQ(played("yanhua.mp3"), 0u);
    bed.advance(0.1f);
    EXPECT_EQ(played("yanhua.mp3"), 1u);
    EXPECT_EQ(game->getscore(), 0);
    bed.advance(0.5f);
    EXPECT_EQ(played("shuihua.mp3"), 1u) << "the splash lands half a second after the jet";
    bed.advance(3.5f);
    EXPECT_EQ(played("yanhua.mp3"), 2u);
    bed.advance(0.95f);
    EXPECT_EQ(played("yanhua.mp3"), 2u) << "nine seconds out";
    EXPECT_EQ(game->getscore(), 0);
}

TEST_F(WaterGunGame, ASquirtTakesAPointAwayDownToZero) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 1.0f);
    clearAll();
    standOut(1);
    tapFriend(1);
    bed.advance(0.55f);
    standOut(4);
    tapFriend(4);
    ASSERT_EQ(game->getscore(), 2);
    // Called directly and with no frame run in between, so the point goes when the squirt starts,
    // not when its splash lands. The score runs 2, 1, 0 and then stays at 0.
    game->friend_shoot(friendAt(2));
    EXPECT_EQ(game->getscore(), 1);
    game->friend_shoot(friendAt(2));
    game->friend_shoot(friendAt(2));
    EXPECT_EQ(game->getscore(), 0);
}

TEST_F(WaterGunGame, TheGunTurnsTowardTheTapAndBackHalfASecondLater) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 1.0f);
    Node* gun = find(game->getUINode(), QIRAGAMEShuiQiangView::GUN);
    // The gun's anchor in world coordinates, the point it turns about, so an offset from here
    // gives an exact angle.
    const Vec2 base = gun->convertToWorldSpace(gun->getAnchorPointInPoints());
    struct Aim {
        Vec2 offset;
        float rotation;
    };
    // Rotation counts clockwise from straight up and stays within 0 to 360: an offset of (-300,
    // 300) lies 45 degrees to the left, so 360 - 45 = 315.
    for (const Aim& aim : {Aim{{300, 0}, 90}, Aim{{0, 300}, 0}, Aim{{-300, 300}, 315}, Aim{{-300, 0}, 270}}) {
        bed.tap(base + aim.offset);
        EXPECT_NEAR(gun->getRotation(), aim.rotation, 0.5f) << aim.offset.x << ", " << aim.offset.y;
        bed.advance(0.55f);
        EXPECT_FLOAT_EQ(gun->getRotation(), 0);
    }
}

TEST_F(WaterGunGame, TheGuidedStartPointsAtTheFirstFriendAndItsHitScoresNothingAndStartsTheCountdown) {
    ASSERT_NE(openGame(false), nullptr);
    // The friend has been called but is still sliding in, so the gun is locked. 0.7 seconds later
    // the gun is free and the hand is showing.
    bed.advance(GUIDE_STARTS + 0.1f);
    const std::vector<int> out = friendsOut();
    ASSERT_EQ(out.size(), 1u);
    const int tag = out[0];
    EXPECT_FALSE(game->getcanShoot());
    bed.advance(0.7f);
    EXPECT_TRUE(game->getcanShoot());
    ASSERT_NE(hand(), nullptr);
    bed.tap(friendAt(tag)->convertToWorldSpace({4, 4}));
    EXPECT_EQ(played("yanhua.mp3"), 0u) << "a miss in the guided start does not fire";
    EXPECT_TRUE(game->getcanShoot());
    tapFriend(tag);
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_EQ(played("yanhua.mp3"), 1u);
    EXPECT_EQ(hand(), nullptr);
    // The guided hit alone does not mark the hint as seen; the flag turns true only by the time
    // the countdown has led into play.
    EXPECT_FALSE(DataManager::getInstance()->get_haibian_tishi());
    bed.advance(0.55f);
    ASSERT_NE(countdown(), nullptr);
    bed.advance(4.0f);
    EXPECT_TRUE(DataManager::getInstance()->get_haibian_tishi());
    EXPECT_TRUE(game->getplaying());
    EXPECT_TRUE(game->getcanShoot());
}

TEST_F(WaterGunGame, AFriendOutFourSecondsWithoutAHitGetsTheHand) {
    ASSERT_NE(openGame(true), nullptr);
    // The first friend is called as play starts, so the checks at 3.9 and 4.1 seconds of play
    // bracket the four-second mark.
    bed.advance(PLAY_STARTS + 3.9f);
    EXPECT_EQ(hand(), nullptr);
    bed.advance(0.2f);
    EXPECT_NE(hand(), nullptr);
}

TEST_F(WaterGunGame, AfterThirtySecondsNoFriendComesTapsNoLongerShootAndTheScoreBecomesTheStars) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 29.0f);
    // The test sets up the last second itself: friend 2 is hit for the only point and friend 1 is
    // left standing when time runs out. That leaves 3 and 4 to show that no one new is called.
    clearAll();
    standOut(2);
    tapFriend(2);
    ASSERT_EQ(game->getscore(), 1);
    standOut(1);
    bed.advance(1.05f);
    EXPECT_GE(game->getelapsed(), 30.0f);
    EXPECT_FALSE(game->getplaying());
    Node* clock = find(game, "clock");
    // By the end the minute hand has gone once round and the hour hand one twelfth of that, 360 /
    // 12 = 30 degrees.
    EXPECT_FLOAT_EQ(find(clock, "fenzhen")->getRotation(), 360);
    EXPECT_FLOAT_EQ(find(clock, "shizhen")->getRotation(), 30);
    bed.advance(2.5f);
    EXPECT_FALSE(friendAt(3)->isVisible() || friendAt(4)->isVisible()) << "no friend is called at or after the end";
    EXPECT_TRUE(friendAt(1)->isVisible());
    // A friend sent back by a hit ends up invisible, but one caught by the end of play stays
    // visible at opacity 0, so isVisible alone does not tell whether she can be seen.
    EXPECT_EQ(friendAt(1)->getOpacity(), 0) << "she faded where she stood";
    const size_t shots = played("yanhua.mp3");
    standOut(3);
    tapFriend(3);
    EXPECT_EQ(played("yanhua.mp3"), shots);
    EXPECT_EQ(game->getscore(), 1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getCount(), 1);
}

TEST_F(WaterGunGame, BackFromTheResultTurnsTheBeachIntoThePartyPhotoUnderDriftingCloudsWhereNoTapFiresTheGun) {
    ASSERT_NE(openGame(true), nullptr);
    // The party scene is built inside the same view object: the game pointer stays good, but its
    // UI node now holds other children and a lookup of GUN gives null.
    playIntoPartyScene();
    EXPECT_NE(find(game->getUINode(), PartyPhotoStage::GIRL), nullptr) << "the party scene replaced the game";
    EXPECT_EQ(find(game->getUINode(), QIRAGAMEShuiQiangView::GUN), nullptr);
    EXPECT_EQ(playFieldLeft(), std::vector<std::string>{});
    EXPECT_TRUE(find(game->getUIBgNode(), "bg")->isVisible()) << "the photo is taken on the beach";
    Node* cloud = find(game->getUIBgNode(), "yun");
    const float cloudAt = cloud->getPositionX();
    bed.advance(0.5f);
    EXPECT_LT(cloud->getPositionX(), cloudAt) << "the clouds drift on";
    EXPECT_FALSE(game->getplaying());
    // Noted after the change of scene and compared after the photo view is open, so just the taps
    // in between are judged.
    const size_t shots = played("yanhua.mp3");
    const int score = game->getscore();

    ASSERT_NE(openThePhotoView(), nullptr);
    EXPECT_EQ(played("yanhua.mp3"), shots) << "neither closing the line nor the camera fires";
    EXPECT_EQ(game->getscore(), score);
}
