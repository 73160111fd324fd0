// The level map: choosing the free salon or a party that costs ten stars, the zoom onto the
// chosen room, the hit tests of rooms and signposts, the clouds and the decorations.
#include "MapTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/meta/QIRAGAMEBriefMethodView.h"
#include "game/services/LanguageManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using maptest::MapTest;

namespace {

// A party's flight of ten map stars, then the celebration before the screen changes.
constexpr float PARTY_STAR_FLIGHT = 0.5f + 9 * 0.2f + 0.5f;
// The flight above comes to 0.5 + 1.8 + 0.5 = 2.8 s, so a paid party reaches its screen 4.3 s
// after the tap and the free salon after 1.5 s.
constexpr float CELEBRATION = 1.5f;

// Looks at direct children only and tells a notice by its dynamic type, so one hung deeper in the
// tree would not be counted.
size_t popupsOn(Node* parent) {
    size_t count = 0;
    for (Node* child : parent->getChildren())
        if (dynamic_cast<QIRAGAMEBriefMethodView*>(child)) ++count;
    return count;
}

} // namespace

TEST_F(MapTest, SalonIsFreeClearsThePartyAndLeadsToTheMakeup) {
    ASSERT_NE(openMap(0), nullptr);
    // Starts from a party's value, so that the 0 read after the tap shows that choosing the salon
    // resets it.
    DataManager::getInstance()->setlast_message(3);
    bed.tap(centreOf(room(1)));
    bed.frame();
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), 1);
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 0);
    EXPECT_EQ(played("click_btn.mp3"), 1u);

    // The two waits bracket the celebration: at about 1.4 s the map is still up, at about 1.6 s
    // the makeup screen has replaced it.
    bed.advance(CELEBRATION - 0.1f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP);
    EXPECT_EQ(played("wancheng.mp3"), 1u);
    bed.advance(0.2f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_HUAZHUANG);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 0);
}

class PartyRoom : public MapTest, public ::testing::WithParamInterface<int> {};

TEST_P(PartyRoom, WithTenStarsIsPaidForAndStartsWithTheOutfitCheck) {
    const int tag = GetParam();
    ASSERT_NE(openMap(10), nullptr);
    // Taps near a corner of the picture, because touches count only on opaque pixels and the
    // middle of room 3 is transparent.
    bed.tap(worldPoint(room(tag), {20, 20}));
    bed.frame();
    // The ten stars are gone one frame after the tap, long before their flight ends, so the
    // payment does not wait for the animation.
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 0);
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), tag);

    // The stars fly to the room before it is celebrated.
    bed.advance(PARTY_STAR_FLIGHT - 0.1f);
    EXPECT_EQ(played("click_btn.mp3"), 0u);
    // Now 2.7 + 1.5 = 4.2 s after the tap, just short of 4.3 s. The celebration has begun but the
    // map is still the current screen; the next 0.2 s carries it over.
    bed.advance(CELEBRATION);
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP);
    bed.advance(0.2f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_CHECK);
    // The party number is one less than the room tag: room 2 stores 1 and room 5 stores 4. The
    // value 0 is what the salon leaves.
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), tag - 1);
}

// Room 1 is left out because it is the free salon. The lambda names the cases Room2 to Room5.
INSTANTIATE_TEST_SUITE_P(EveryParty, PartyRoom, ::testing::Values(2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& test) { return "Room" + std::to_string(test.param); });

TEST_F(MapTest, NineStarsOpenTheNotEnoughStarsNoticeTakeNothingAndLeaveTheMapUsable) {
    ASSERT_NE(openMap(9), nullptr);
    // Gives the last room a known value, so that a refused tap on signpost 4 that still recorded
    // its room would show up as 4.
    DataManager::getInstance()->setLastRoomQIRAGAME(1);
    bed.tap(centreOf(signpost(4)));
    bed.frame();
    EXPECT_EQ(popupsOn(map), 1u);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 9);
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), 1);
    bed.advance(3.0f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP);

    // The notice goes with a touch; the salon can still be chosen.
    bed.tap(Vec2(540, 960));
    bed.advance(0.6f);
    EXPECT_EQ(popupsOn(map), 0u);
    bed.tap(centreOf(room(1)));
    bed.advance(CELEBRATION + 0.1f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_HUAZHUANG);
}

TEST_F(MapTest, ATouchThatEndsOffTheRoomSelectsNothing) {
    ASSERT_NE(openMap(10), nullptr);
    bed.touchDown(centreOf(room(2)));
    bed.frame();
    // Pressing only marks the room as the touched node. The choice is made on release, and only if
    // the finger is still on it.
    EXPECT_EQ(map->getClickNode(), room(2));
    bed.touchUp(Vec2(1000, 100));
    // Waits the 4.3 s a paid party would need, so a choice started by mistake would have taken its
    // stars and sounded its click by now.
    bed.advance(CELEBRATION + PARTY_STAR_FLIGHT);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 10);
    EXPECT_EQ(played("click_btn.mp3"), 0u);
}

// The 100 units are the diameter: an offset of 49 from the centre hits in either direction and 51
// misses, which puts the radius at 50.
TEST_F(MapTest, SignpostsAnswerWithinACircleOf100DesignUnits) {
    ASSERT_NE(openMap(10), nullptr);
    const float scale = map->getUINode()->getScaleX();
    struct Case {
        float offset;
        bool hits;
    };
    for (const Case& c : {Case{0, true}, Case{49, true}, Case{-49, true}, Case{51, false}}) {
        // Offsets are in design units but touches are in world points, so the offset is multiplied
        // by the map's scale. At a scale of 2, an offset of 49 becomes 98 points.
        const Vec2 at =
            signpost(3)->getParent()->convertToWorldSpace(signpost(3)->getPosition()) + Vec2(0, c.offset * scale);
        bed.touchDown(at);
        bed.frame();
        EXPECT_EQ(map->getClickNode() == signpost(3), c.hits) << c.offset;
        // Lifted off the signpost's box, so nothing is chosen.
        bed.touchUp(Vec2(1000, 100));
        bed.frame();
    }
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 10);
}

TEST_F(MapTest, RoomPicturesAnswerOnlyWhereThePictureIsOpaque) {
    ASSERT_NE(openMap(10), nullptr);
    struct Case {
        Vec2 local;
        bool hits;
    };
    // Room 3's picture is 120 x 120 with a transparent 40 x 40 square in the middle.
    for (const Case& c : {Case{{60, 60}, false}, Case{{20, 60}, true}, Case{{60, 105}, true}, Case{{119, 60}, false}}) {
        // With the hole spanning 40 to 80, (60, 60) falls through while (20, 60) and (60, 105)
        // hit. The point (119, 60) is within the 120-unit box and still has to miss, so the box
        // alone does not decide.
        bed.touchDown(worldPoint(room(3), c.local));
        bed.frame();
        EXPECT_EQ(map->getClickNode() == room(3), c.hits) << c.local.x << ", " << c.local.y;
        // Released away from the room, so that no case chooses it; a chosen room would stop the
        // map from taking the touches of the next case.
        bed.touchUp(Vec2(1000, 100));
        bed.frame();
    }
}

TEST_F(MapTest, ChoosingARoomZoomsTheMapAboutItAndTakesNoMoreTouches) {
    ASSERT_NE(openMap(10), nullptr);
    // The banner lifts the main layer; the room must still stay where the finger is.
    MainLayer::getInstance()->setPositionY(80);
    // Measured in world space after the layer was moved, so a zoom that ignored the layer's 80
    // points would shift the room and fail the comparison below.
    const Vec2 before = room(1)->getParent()->convertToWorldSpace(room(1)->getPosition());
    const float scale = map->getUINode()->getScaleX();
    bed.tap(centreOf(room(1)));
    bed.frame();
    // This tap comes one frame after the salon was chosen. Room 4 would cost the ten stars, so the
    // unchanged count at the end proves that it was ignored.
    bed.tap(centreOf(room(4)));
    bed.advance(0.6f);
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), 1);
    EXPECT_FLOAT_EQ(map->getUINode()->getScaleX(), scale * 1.2f);
    // Converted through the parent again, because the parent's transform now includes the zoom;
    // the room has to land on the same world point to within 0.01.
    const Vec2 after = room(1)->getParent()->convertToWorldSpace(room(1)->getPosition());
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.y, before.y, 0.01);
    EXPECT_EQ(played("wancheng.mp3"), 1u);
    bed.advance(CELEBRATION);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_HUAZHUANG);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 10);
}

TEST_F(MapTest, CloudsDriftOneUnitAFrameAndComeBackJustBeyondTheRightEdge) {
    ASSERT_NE(openMap(0), nullptr);
    Node* clouds = find("yun");
    Node* cloud = clouds->getChildren()[0];
    const float x = cloud->getPositionX();
    // One frame of a sixtieth of a second and one of a quarter both move the cloud by exactly 1,
    // so the drift counts frames and not elapsed time.
    for (float frame : {1.0f / 60, 0.25f}) {
        const float start = cloud->getPositionX();
        engine::Director::getInstance()->mainLoop(frame);
        EXPECT_FLOAT_EQ(cloud->getPositionX(), start - 1) << frame;
    }
    EXPECT_FLOAT_EQ(cloud->getPositionX(), x - 2);

    // Its right edge just inside the screen: one more unit and it is out.
    const float halfWidth = cloud->getContentSize().width / 2;
    // The position is the cloud's centre, so its right edge sits 0.5 inside the left border and
    // the next step of 1 puts it 0.5 outside. The border is converted to the clouds' own space,
    // where the position is set.
    cloud->setPositionX(clouds->convertToNodeSpace(Vec2(0, 0)).x - halfWidth + 0.5f);
    bed.frame();
    const float screenRight = clouds->convertToNodeSpace(Vec2(1080, 0)).x;
    // The cloud returns with its left edge exactly on the right border, so it slides in without
    // popping into view.
    EXPECT_FLOAT_EQ(cloud->getPositionX(), screenRight + halfWidth);
}

TEST_F(MapTest, ChineseSignpostsShowTheirOwnPictures) {
    // Set before the map opens, so that the signposts are built in this language.
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TYPE::LANGUAGE_CHINESE);
    ASSERT_NE(openMap(0), nullptr);
    for (int tag = 1; tag <= 5; ++tag) {
        auto* sprite = dynamic_cast<engine::Sprite*>(signpost(tag));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getFileName(), "w_ditu/add/gk" + std::to_string(tag) + "_ZH.png");
        // The size is checked beside the name, so a sprite that took the new name but kept another
        // picture's size would fail.
        EXPECT_EQ(sprite->getContentSize(), engine::Size(64, 32));
    }
}

TEST_F(MapTest, DecorationsStartTheirLoopsAsLaidOut) {
    ASSERT_NE(openMap(0), nullptr);
    for (auto [tag, name] : {std::pair{1, "xin_1"}, {2, "Node_12"}, {2, "Node_13"}})
        EXPECT_FLOAT_EQ(decoration(tag, name)->getScaleX(), 1.2f) << name;
    // The second heart starts at its normal size while the first starts enlarged, so the two begin
    // out of step.
    EXPECT_FLOAT_EQ(decoration(1, "xin_2")->getScaleX(), 1.0f);
    EXPECT_EQ(decoration(3, "w_3guan_3_29")->getOpacity(), 0);
    EXPECT_EQ(decoration(3, "w_3guan_4_30")->getOpacity(), 0);

    // The party lights blink one after another: the cake's at 0, 0.3 and 0.6 s, the pyjama
    // party's at 0.15 and 0.45 s.
    bed.advance(0.1f);
    EXPECT_LT(decoration(4, "bian", 1)->getOpacity(), 255);
    EXPECT_EQ(decoration(4, "bian", 2)->getOpacity(), 255);
    EXPECT_EQ(decoration(5, "bian", 1)->getOpacity(), 255);
    // At 0.4 s the cake's second light (0.3) and the pyjama party's first (0.15) have started,
    // while those due at 0.6 and 0.45 are still at full opacity.
    bed.advance(0.3f);
    EXPECT_LT(decoration(4, "bian", 2)->getOpacity(), 255);
    EXPECT_EQ(decoration(4, "bian", 3)->getOpacity(), 255);
    EXPECT_LT(decoration(5, "bian", 1)->getOpacity(), 255);
    EXPECT_EQ(decoration(5, "bian", 2)->getOpacity(), 255);
    // At 0.7 s the last light of each party has started as well.
    bed.advance(0.3f);
    EXPECT_LT(decoration(4, "bian", 3)->getOpacity(), 255);
    EXPECT_LT(decoration(5, "bian", 2)->getOpacity(), 255);
    // The hearts come back to their laid-out size after a beat.
    bed.advance(0.06f);
    EXPECT_NEAR(decoration(1, "xin_1")->getScaleX(), 1.0f, 0.01);
}

TEST_F(MapTest, ArrivingAtTheMapGrantsTheTrophiesEarned) {
    // Set before the map opens, because the trophies are checked on arrival. Three wins earn the
    // first party's trophy, which is flag 0.
    DataManager::getInstance()->set_gk2_win_count(3);
    ASSERT_NE(openMap(0), nullptr);
    EXPECT_TRUE(DataManager::getInstance()->get_jiangbeiIsGet()[0]);
}

TEST_F(MapTest, APaidPartyCannotBeLeftByTheButtonBarBeforeItsScreenIsBuilt) {
    ASSERT_NE(openMap(10), nullptr);
    bed.tap(worldPoint(room(2), {20, 20}));
    bed.frame();
    ButtonLayer* bar = ButtonLayer::getInstance();
    // The hold is in force one frame after the payment, while the stars are still flying.
    EXPECT_TRUE(bar->isHeldForPaidVisit());
    // The bar's handlers are called directly and not through taps, so the refusal has to come from
    // the handlers themselves.
    bar->onSetOn(nullptr);
    EXPECT_FALSE(bar->isFanOpen());
    bar->onHome(nullptr);
    bar->onMap(nullptr);
    // Now 4.5 s after the payment, past the 4.3 s the route takes: the outfit check is current
    // although home and map were both asked for.
    bed.advance(PARTY_STAR_FLIGHT + CELEBRATION + 0.2f);
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_CHECK);
    bed.advance(1.6f);
    EXPECT_FALSE(bar->isHeldForPaidVisit()) << "the party's screen is built";
    // Room 2 stored party 1, and the refused buttons have left it in place.
    EXPECT_EQ(DataManager::getInstance()->getlast_message(), 1);
}
