// Stars come and go only through the overlay: stars that fly in to the counter, stars that fly
// out to what was paid for, the map's bigger stars, and the balance saved the moment it changes.
#include "OverlayTestBed.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Text.h"

#include <algorithm>

using engine::Node;
using engine::Vec2;
using overlaytest::OverlayTest;
using overlaytest::worldPositionOf;

namespace {

// Follows stars in both directions between the overlay's counter and the rest of the screen. The
// balance, its saved copy and the shown count change at the call itself, while the flight runs on
// afterwards, so the tests read the numbers first and then step the clock through the animation.
// Arriving stars sit in a layout under the overlay, and leaving stars are children of the star
// icon. Each test starts from ten stars on a screen where the phone stays silent, so the sounds
// recorded belong to the stars.
class Stars : public OverlayTest {
protected:
    void SetUp() override { openOverlay(CURRENTSCENE::SCENE_HUAZHUANG, 10); }

    // The flying-in layout the overlay put up, or null.
    Node* addLayout() const {
        // rfind with position 0 matches only names that begin with the prefix, whatever number
        // follows.
        for (Node* child : overlay->getChildren())
            if (child->getName().rfind("star_add_anim_", 0) == 0) return child;
        return nullptr;
    }
    std::string countShown() { return dynamic_cast<engine::Text*>(part("count"))->getString(); }
    // The stars flying out, children of the star icon.
    std::vector<Node*> leavingStars() {
        // Stars join the icon one at a time as they set off, so the size of this list tells how
        // many are in flight.
        std::vector<Node*> stars;
        for (Node* child : part("star")->getChildren())
            if (child->getName() == "star_remove") stars.push_back(child);
        return stars;
    }
};

} // namespace

TEST_F(Stars, AddingUsesTheLayoutOfUpToThreeStarsAndCountsEveryStarAtOnce) {
    const struct {
        int added;
        const char* layout;
    } cases[] = {{1, "star_add_anim_1"}, {2, "star_add_anim_2"}, {3, "star_add_anim_3"}, {7, "star_add_anim_3"}};
    int balance = 10;
    for (const auto& c : cases) {
        // The layout stops at three stars but the balance does not: it runs 11, 13, 16 and then
        // 23, where seven stars are added with three shown.
        overlay->add_star(c.added);
        balance += c.added;
        ASSERT_NE(addLayout(), nullptr) << c.added;
        EXPECT_EQ(addLayout()->getName(), c.layout);
        EXPECT_EQ(DataManager::getInstance()->getstar_count(), balance);
        EXPECT_EQ(savedStars(), balance);
        EXPECT_EQ(countShown(), std::to_string(balance));
        // Long enough for the layout to go; otherwise addLayout would find the old one in the next
        // round.
        bed.advance(3.0f);
        EXPECT_EQ(addLayout(), nullptr) << "the layout goes once its stars have landed";
    }
}

TEST_F(Stars, AddedStarsPopInThenFlyOneAfterAnotherToTheCounterWithATrail) {
    overlay->add_star(3);
    Node* layout = addLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(worldPositionOf(layout), Vec2(540, 1920 * 0.3f));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"doudou.mp3"});
    const std::vector<Node*> stars = layout->getChildren();
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(stars[0]->getScaleX(), 0) << "they pop in from nothing";

    bed.advance(0.34f);
    EXPECT_NEAR(stars[0]->getScaleX(), 1.5f, 0.05f) << "to their own scale";
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 0);
    // Now at 0.39 s. The stars leave 0.35 s apart, at 0.35, 0.7 and 1.05 s, and each departure
    // plays the sound once.
    bed.advance(0.05f);
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 1) << "the star tagged 1 leaves at 0.35 s";
    Node* trail = nullptr;
    for (Node* child : stars[0]->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(child)) trail = child;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getLocalZOrder(), -1);
    // At 0.74 s the second star has left.
    bed.advance(0.35f);
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 2);

    // The first star lands on the counter's icon, turned round and shrunk to nothing.
    bed.advance(0.2f);
    // Compared in world space, because the star and the icon have different parents. It is 0.94 s
    // now, before the third departure.
    const Vec2 icon = worldPositionOf(part("star"));
    EXPECT_NEAR(worldPositionOf(stars[0]).distance(icon), 0, 0.5f);
    EXPECT_EQ(stars[0]->getScaleX(), 0);
    EXPECT_NEAR(stars[0]->getRotation(), 360, 0.01f);
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 2);
    bed.advance(0.15f);
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 3) << "the third at 1.05 s";
}

TEST_F(Stars, PickingABonusItemAddsTwo) {
    overlay->add_zhuangban_star();
    ASSERT_NE(addLayout(), nullptr);
    EXPECT_EQ(addLayout()->getName(), "star_add_anim_2");
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 12);
    EXPECT_EQ(savedStars(), 12);
}

TEST_F(Stars, AddingNothingChangesNothing) {
    overlay->add_star(0);
    EXPECT_EQ(addLayout(), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 10);
    // -1 is the default for a missing key. It also shows that setstar_count in openOverlay does
    // not save by itself; the saved values in the other tests come from the overlay's own calls.
    EXPECT_EQ(savedStars(), -1) << "nothing was written";
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(Stars, RemovedStarsLeaveOneEveryFifthOfASecondAndFadeOnTheirWayToTheTarget) {
    const Vec2 target(900, 300);
    // The time until the last star arrives: a flight of 0.5 s plus one wait of 0.2 s for each star
    // after the first, 1.1 s for four.
    EXPECT_FLOAT_EQ(overlay->remove_star(4, target), 0.5f + 3 * 0.2f);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 6);
    EXPECT_EQ(savedStars(), 6);
    EXPECT_EQ(countShown(), "6");

    // One frame lets the first star appear before it is looked up.
    bed.frame();
    ASSERT_EQ(leavingStars().size(), 1u);
    Node* first = leavingStars()[0];
    const engine::Size icon = part("star")->getContentSize();
    EXPECT_EQ(first->getPosition(), Vec2(icon.width / 2, icon.height / 2)) << "from the icon's centre";
    // The star's own position is relative to the icon, while the target is a point on the screen,
    // so the way is measured in world space.
    const Vec2 start = worldPositionOf(first);
    bed.advance(0.25f);
    EXPECT_EQ(leavingStars().size(), 2u) << "the second leaves 0.2 s after the first";
    // The tolerance of 60 leaves room for the extra frame and for a path that is not quite
    // straight or even.
    EXPECT_NEAR(worldPositionOf(first).distance((start + target) * 0.5f), 0, 60.0f) << "halfway there";
    EXPECT_NEAR(first->getOpacity(), 128, 20);
    bed.advance(0.3f);
    const std::vector<Node*> left = leavingStars();
    // The pointer is only compared here, never followed, since the star may already be destroyed.
    EXPECT_EQ(std::count(left.begin(), left.end(), first), 0) << "gone on arrival";
    bed.advance(1.0f);
    EXPECT_TRUE(leavingStars().empty());
    EXPECT_EQ(timesPlayed("Lumavale/xiaohaoxingxing.mp3"), 4);
}

TEST_F(Stars, TheMapsStarsGrowFaintOverTheRoomLingerAndThenGo) {
    const Vec2 room(300, 800);
    // Ten stars take 0.5 + 9 * 0.2 = 2.3 s to arrive, and the map's version adds another 0.5 s,
    // 2.8 s in all.
    EXPECT_FLOAT_EQ(overlay->remove_star_map(10, room), 0.5f + 9 * 0.2f + 0.5f);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), 0);
    EXPECT_EQ(savedStars(), 0);

    bed.frame();
    Node* first = leavingStars().at(0);
    bed.advance(0.55f);
    EXPECT_NEAR(worldPositionOf(first).distance(room), 0, 0.5f);
    EXPECT_EQ(first->getOpacity(), 50);
    EXPECT_NEAR(first->getScaleX(), 5, 1e-4);
    // About 1.77 s in, just before the first star's stay ends at 0.5 + 1.3 = 1.8 s.
    bed.advance(1.2f);
    EXPECT_EQ(first->getOpacity(), 50) << "it stays 1.3 s";
    bed.advance(0.6f);
    const std::vector<Node*> left = leavingStars();
    EXPECT_EQ(std::count(left.begin(), left.end(), first), 0) << "faded out and gone";
    // The last star sets off at 1.8 s and lingers as well, so the icon empties well after the 2.8
    // s returned above; the checks reach 4.35 s.
    bed.advance(2.0f);
    EXPECT_TRUE(leavingStars().empty());
}
