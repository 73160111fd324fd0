// The pillow fight on the pack's pyjama room: the turn of the drag picks the friend, a throw
// scores only at a friend fully out when it leaves the hand, friends' pillows take points and
// shake the room, the guided start, the thirty seconds of play and the photo stage after the
// result; every press and release goes through the touch dispatcher.
#include "levels/party/shuiqiang/PopOutTestBed.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEZhenTouView.h"

#include "engine/scene/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

using popouttest::GUIDE_STARTS;
using popouttest::PLAY_STARTS;
constexpr float PI = 3.14159265f;

// Fixture whose throws are real presses and releases. A throw is judged at the release, where the
// score changes; the friend is sent off about half a second later, when the pillow lands. The
// tests therefore check the score at once and her state after 0.55 seconds.
class PillowFightGame : public popouttest::PopOutTest<QIRAGAMEZhenTouView> {
protected:
    // The flag has to be set before the view opens: with true the game runs on into play by
    // itself, with false it stays in the guided start until a throw hits.
    QIRAGAMEZhenTouView* openGame(bool hintSeen) {
        DataManager::getInstance()->set_shuiyi_tishi(hintSeen);
        return PopOutTest::openGame(CURRENTSCENE::SCENE_ZHENTOU, 5);
    }
    // Looked up afresh on each call. It is null once the party scene has replaced the game, and
    // throwAt uses it unchecked, so no throw may be made after that.
    Node* pillow() { return find(game->getUINode(), QIRAGAMEZhenTouView::PILLOW); }
    // Presses the pillow and lets go at a turn clockwise from straight up.
    void throwAt(float degrees) {
        Node* from = pillow();
        const Vec2 centre = from->convertToWorldSpace(from->getAnchorPointInPoints());
        const float radians = degrees * PI / 180;
        // The press is on the pillow itself, and a frame runs before the release so that the two
        // arrive as separate steps of a drag.
        bed.touchDown(centre);
        bed.frame();
        // Clockwise from straight up means sine for x and cosine for y: 90 degrees gives an offset
        // of (300, 0), 250 degrees about (-282, -103).
        bed.touchUp(centre + Vec2(std::sin(radians), std::cos(radians)) * 300);
        bed.frame();
    }
    static Node* moveHand() { return EffectLayer::getInstance()->getChildByName(HeadManager::MOVE_HEAD_NAME); }
};

} // namespace

TEST_F(PillowFightGame, TheTurnOfTheReleasePicksTheFriendThePillowFliesTo) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.1f);
    ASSERT_TRUE(game->getplaying());
    struct Aim {
        float degrees;
        int target;
    };
    int score = 0;
    // All four friends stand out in each round, so the angle alone decides who is hit. The field
    // is cleared first because the friend hit in the round before is on her way out.
    for (const Aim& aim : {Aim{20, 4}, Aim{100, 2}, Aim{250, 1}, Aim{340, 3}}) {
        clearAll();
        for (int tag = 1; tag <= 4; ++tag) standOut(tag);
        throwAt(aim.degrees);
        // One point a round, already counted while the pillow is in the air. Only after the flight
        // does the target change from OUT to MOVING.
        EXPECT_EQ(game->getscore(), ++score) << aim.degrees;
        bed.advance(0.55f);
        for (int tag = 1; tag <= 4; ++tag)
            EXPECT_EQ(friendAt(tag)->getOpacity(),
                      tag == aim.target ? QIRAGAMEZhenTouView::MOVING : QIRAGAMEZhenTouView::OUT)
                << aim.degrees << " degrees, friend " << tag;
    }
    EXPECT_EQ(played("zaduishou.mp3"), 4u);
}

TEST_F(PillowFightGame, TheHintsArrowPointsWhereAThrowHitsEachFriend) {
    for (int tag = 1; tag <= 4; ++tag) {
        // Adding 360 and taking the remainder brings the arrow's turn into the range from 0 to
        // 360: -20 would become 340, and 20 stays 20. Both functions are static, so no game is
        // opened here.
        const float turn = std::fmod(QIRAGAMEZhenTouView::arrowAngle(tag) + 360.0f, 360.0f);
        EXPECT_EQ(QIRAGAMEZhenTouView::targetOf(turn), tag) << "the arrow turned " << turn;
    }
}

TEST_F(PillowFightGame, APillowThrownAtAFriendStillSlidingInScoresNothingEvenIfSheIsOutWhenItLands) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.1f);
    // Removes the friend that play called at its start, so that friendsOut holds just the one
    // called next. Which friend that is varies, so the aim is worked out from her tag.
    clearAll();
    game->come_ren(false);
    const std::vector<int> out = friendsOut();
    ASSERT_EQ(out.size(), 1u);
    const int tag = out[0];
    // At 0.4 seconds she is still sliding, yet she is home before the pillow lands. A rule that
    // looked at her state on landing would give a point here; the one that looks at the release
    // gives none.
    bed.advance(0.4f);
    ASSERT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEZhenTouView::MOVING);
    throwAt(std::fmod(QIRAGAMEZhenTouView::arrowAngle(tag) + 360.0f, 360.0f));
    EXPECT_EQ(game->getscore(), 0);
    bed.advance(0.55f);
    EXPECT_EQ(friendAt(tag)->getOpacity(), QIRAGAMEZhenTouView::OUT) << "she arrived and was not sent away";
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_EQ(played("zaduishou.mp3"), 0u);
}

TEST_F(PillowFightGame, WhileTheRoomShakesNoThrowStartsAndAPillowReceivedCostsAPoint) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.1f);
    clearAll();
    standOut(3);
    throwAt(350);
    ASSERT_EQ(game->getscore(), 1);
    bed.advance(0.55f);
    clearAll();
    // Two throws with no frame in between: the score goes 1, 0, 0 straight away, while the sounds
    // and the shaking are checked 0.85 seconds later, once the pillows have arrived.
    game->friend_shoot(friendAt(1));
    EXPECT_EQ(game->getscore(), 0);
    game->friend_shoot(friendAt(1));
    EXPECT_EQ(game->getscore(), 0) << "never below zero";
    bed.advance(0.85f);
    EXPECT_EQ(played("zhentou.mp3"), 2u);
    ASSERT_GT(game->getshakeTimer(), 0);
    Node* room = find(game->getUIBgNode(), "bg");
    EXPECT_NE(room->getRotation(), 0) << "the room shakes";
    // Friend 3 stands fully out and 350 degrees would hit her, so the shaking alone can stop this
    // throw. The same throw scores once the shaking is over, with her still in place.
    standOut(3);
    throwAt(350);
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_EQ(friendAt(3)->getOpacity(), QIRAGAMEZhenTouView::OUT);
    EXPECT_TRUE(game->getcanShoot()) << "nothing was thrown";
    bed.advance(1.05f);
    EXPECT_FLOAT_EQ(game->getshakeTimer(), 0);
    // The room must come to rest at its exact upright position, not at whatever tilt the last
    // shaken frame had.
    EXPECT_FLOAT_EQ(room->getRotation(), 0);
    throwAt(350);
    EXPECT_EQ(game->getscore(), 1);
}

TEST_F(PillowFightGame, AFriendHitJustBeforeHerThrowThrowsNoMore) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.1f);
    clearAll();
    // Kept from being called again, so the only thrower is the one watched.
    for (int tag = 1; tag <= 4; ++tag) standOut(tag);
    // Friends 1 to 3 are already out, so hiding friend 4 makes her the only one free and the call
    // must bring her.
    friendAt(4)->setVisible(false);
    game->come_ren(true);
    ASSERT_TRUE(friendAt(4)->isVisible());
    // The pillow lands half a second after it leaves the hand, just before her throw is due.
    bed.advance(0.5f + 3.4f);
    // A turn of 15 degrees picks friend 4. Released 3.4 seconds after her slide, the pillow lands
    // at about 3.9 seconds out. The 4.5 seconds run afterwards leave ample time for a throw that
    // had not been called off to be heard.
    throwAt(15);
    ASSERT_EQ(game->getscore(), 1);
    bed.advance(4.5f);
    EXPECT_EQ(played("zhentou.mp3"), 0u);
    EXPECT_EQ(played("haha4.mp3"), 1u) << "only her laugh at being hit";
}

TEST_F(PillowFightGame, APressBesideThePillowIsNotClaimedAndThrowsNothing) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 0.1f);
    clearAll();
    standOut(4);
    Node* from = pillow();
    // Twenty units outside the lower left corner of the pillow's frame. The release is 400 units
    // higher, further than the 300 of a normal throw, so a drag too short cannot be the reason
    // that nothing flies.
    const Vec2 beside = from->convertToWorldSpace({-20, -20});
    bed.touchDown(beside);
    bed.frame();
    bed.touchUp(beside + Vec2(0, 400));
    bed.frame();
    EXPECT_EQ(game->getscore(), 0);
    EXPECT_FLOAT_EQ(from->getScale(), 1);
}

TEST_F(PillowFightGame, TheGuidedStartShowsTheArrowAndHandAMissTriesAgainAndAHitScoresAndStartsTheCountdown) {
    ASSERT_NE(openGame(false), nullptr);
    bed.advance(GUIDE_STARTS + 0.8f);
    const std::vector<int> out = friendsOut();
    ASSERT_EQ(out.size(), 1u);
    const int tag = out[0];
    Node* arrow = find(game->getUINode(), QIRAGAMEZhenTouView::ARROW);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->getRotation(), QIRAGAMEZhenTouView::arrowAngle(tag));
    EXPECT_NE(moveHand(), nullptr);
    // Picks a friend other than the one who is out: 2 if she is friend 1, otherwise 1.
    const int elsewhere = tag == 1 ? 2 : 1;
    throwAt(std::fmod(QIRAGAMEZhenTouView::arrowAngle(elsewhere) + 360.0f, 360.0f));
    EXPECT_EQ(game->getscore(), 0);
    // The miss really throws the pillow, so no new throw is possible until it has landed; 0.55
    // seconds later the child may try again.
    EXPECT_FALSE(game->getcanShoot());
    EXPECT_TRUE(arrow->isVisible()) << "the guide stays after a miss";
    bed.advance(0.55f);
    EXPECT_TRUE(game->getcanShoot());
    throwAt(std::fmod(QIRAGAMEZhenTouView::arrowAngle(tag) + 360.0f, 360.0f));
    EXPECT_EQ(game->getscore(), 1) << "the guided hit counts";
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(moveHand(), nullptr);
    bed.advance(0.55f);
    ASSERT_NE(countdown(), nullptr);
    // Still false while the countdown runs; the hint is marked as seen only by the time play
    // begins.
    EXPECT_FALSE(DataManager::getInstance()->get_shuiyi_tishi());
    bed.advance(4.0f);
    EXPECT_TRUE(DataManager::getInstance()->get_shuiyi_tishi());
    EXPECT_TRUE(game->getplaying());
    EXPECT_TRUE(game->getcanShoot());
}

TEST_F(PillowFightGame, AfterThirtySecondsNoFriendComesNoThrowStartsAndTheScoreBecomesTheStars) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(PLAY_STARTS + 29.0f);
    // Friend 2, hit at 100 degrees, gives the only point, and friend 1 is left out to be caught by
    // the end. Friends 3 and 4 are untouched, so either one showing later would mean a call after
    // time ran out.
    clearAll();
    standOut(2);
    throwAt(100);
    ASSERT_EQ(game->getscore(), 1);
    standOut(1);
    bed.advance(1.05f);
    EXPECT_FALSE(game->getplaying());
    Node* clock = find(game, "clock");
    EXPECT_FLOAT_EQ(find(clock, "fenzhen")->getRotation(), 360);
    EXPECT_FLOAT_EQ(find(clock, "shizhen")->getRotation(), 30);
    bed.advance(2.5f);
    EXPECT_FALSE(friendAt(3)->isVisible() || friendAt(4)->isVisible()) << "no friend is called at or after the end";
    EXPECT_EQ(friendAt(1)->getOpacity(), 0);
    standOut(3);
    throwAt(340);
    EXPECT_EQ(game->getscore(), 1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getCount(), 1);
}

TEST_F(PillowFightGame, BackFromTheResultHangsAGarlandInThePyjamaRoomAndClosingTheLineOrTheCameraThrowsNoPillow) {
    ASSERT_NE(openGame(true), nullptr);
    playIntoPartyScene();
    EXPECT_NE(find(game->getUINode(), PartyPhotoStage::GIRL), nullptr) << "the party scene replaced the game";
    EXPECT_EQ(pillow(), nullptr);
    EXPECT_EQ(playFieldLeft(), std::vector<std::string>{});
    EXPECT_TRUE(find(game->getUIBgNode(), "bg")->isVisible()) << "the photo is taken in the pyjama room";
    Node* garland = nullptr;
    // rfind with a start of 0 can match only at the beginning, which makes it a prefix test;
    // whatever follows the prefix in the name is ignored. The garland is a child of the view
    // itself, not of its UI node.
    for (Node* child : game->getChildren())
        if (child->getName().rfind("caideng_anim", 0) == 0) garland = child;
    ASSERT_NE(garland, nullptr);
    EXPECT_EQ(garland->getLocalZOrder(), -1);
    const int score = game->getscore();

    ASSERT_NE(openThePhotoView(), nullptr);
    // Pillows in flight are recognised by texture pointer. This relies on sprites created from the
    // same path sharing one texture; otherwise the count would be 0 whatever was flying.
    const engine::Texture2D* flying = engine::Sprite::create(QIRAGAMEZhenTouView::FLYING_PILLOW)->getTexture();
    int pillowsInFlight = 0;
    for (Node* child : EffectLayer::getInstance()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getTexture() == flying)
            ++pillowsInFlight;
    EXPECT_EQ(pillowsInFlight, 0);
    EXPECT_EQ(game->getscore(), score);
}

// The pyjama room fills the window's height, a hair under the big scale on this screen: the
// zoom grows it from its own size and gives that size back.
TEST_F(PillowFightGame, ThePhotoViewsZoomGivesThePyjamaRoomItsOwnSizeBack) {
    ASSERT_NE(openGame(true), nullptr);
    playIntoPartyScene();
    Node* room = game->getUIBgNode();
    // Read before the photo view opens. Only the vertical scale is taken, but the last two checks
    // hold both axes to it, so the room has to be scaled evenly.
    const float own = room->getScaleY();
    auto* photo = dynamic_cast<BaseView*>(openThePhotoView());
    ASSERT_NE(photo, nullptr);
    bed.advance(0.5f);
    Node* slider = find(photo->getUINode(), "image");
    // Pulling the slider 400 units down adds 0.55 to the scale rather than multiplying it: a room
    // at 1.2 would go to 1.75.
    bed.drag(centreOf(slider), centreOf(slider) - Vec2(0, 400), 0.2f);
    EXPECT_FLOAT_EQ(room->getScaleY(), own + 0.55f);
    tapOn(find(photo->getUINode(), "cancel"));
    bed.advance(0.15f);
    EXPECT_FLOAT_EQ(room->getScaleX(), own);
    EXPECT_FLOAT_EQ(room->getScaleY(), own);
}
