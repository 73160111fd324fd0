// Achievements: the badge of a tier for all of its fifteen items, the trophy for three finished
// games of its party, granted and saved on arrival at the map, announced one popup after another
// and never twice; and the achievements screen with every tier's progress.
#include "OverlayTestBed.h"

#include "support/FreshLaunch.h"
#include "support/StoreCommits.h"

#include "game/meta/GameJieSuoManager.h"
#include "game/meta/QIRAGAMEHuoDeJiangBeiView.h"
#include "game/meta/QIRAGAMEJiangBeiView.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using overlaytest::centreOf;
using overlaytest::childrenOf;
using overlaytest::find;
using overlaytest::OverlayTest;
using overlaytest::worldPositionOf;

namespace {

// Unlocks the first `count` of the tier's fifteen items.
void unlockTierItems(int tier, int count) {
    // Eleven categories give one item and two give a pair, 11 + 4 = 15. For tier 2 that is item 8
    // of each single category and items 9 and 12 of "lianyi" and "xiezi".
    std::vector<std::pair<std::string, int>> items;
    for (const char* category : {"tongkong", "yanying", "meimao", "jiemao", "saihong", "kouhong", "toufa", "toushi",
                                 "xianglian", "erhuan", "shouna"})
        items.emplace_back(category, 4 * tier);
    for (const char* category : {"lianyi", "xiezi"}) {
        items.emplace_back(category, 6 * tier - 3);
        items.emplace_back(category, 6 * tier);
    }
    // In a helper, ASSERT leaves only the helper and not the calling test, though the test is
    // still marked as failed.
    ASSERT_EQ(items.size(), 15u);
    // Unlocks in list order, so a count of 14 leaves out just the second "xiezi" item, number 6 *
    // tier.
    for (int i = 0; i < count; ++i)
        GameJieSuoManager::getInstance()->setCurrentOpen("icon_QIRAGAMEHuaZhuang_" + items[size_t(i)].first,
                                                         items[size_t(i)].second);
}

// A tier's wins are kept under the number one higher: tier 1 is gk2 and tier 4 is gk5. A tier
// outside 1 to 4 changes nothing.
void setWins(int tier, int wins) {
    DataManager* data = DataManager::getInstance();
    switch (tier) {
    case 1: data->set_gk2_win_count(wins); break;
    case 2: data->set_gk3_win_count(wins); break;
    case 3: data->set_gk4_win_count(wins); break;
    case 4: data->set_gk5_win_count(wins); break;
    }
}

// Reads the stored key and not the flags held by DataManager, so a grant that was never written is
// noticed.
bool savedFlag(int n) { return engine::UserDefault::getInstance()->getBoolForKey("chengjiu" + std::to_string(n)); }

// Builds the queue's form from number pairs: x is the kind (1 badge, 2 trophy) and y the tier.
// Such small whole numbers are exact as floats, so plain equality works.
std::vector<Vec2> entries(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Vec2> out;
    for (const auto& entry : list) out.emplace_back(float(entry.first), float(entry.second));
    return out;
}

class Achievements : public OverlayTest {
protected:
    // No stars, so that the phone stays out of the way.
    void SetUp() override {
        launchWithoutScreen();
        DataManager::getInstance()->setstar_count(0);
    }
    // Arrival at the map: a fresh overlay over the map runs the check.
    void arriveAtMap() {
        // Removing the previous overlay makes each call a new arrival, which lets a test arrive
        // several times in a row.
        if (overlay) overlay->removeFromParent();
        ScreenManager::getInstance()->setCurScene(CURRENTSCENE::SCENE_MAP);
        // The stub screen is made once and kept across arrivals; its touch counter shows whether a
        // tap got through the overlay.
        if (!screen) {
            screen = overlaytest::ScreenStub::create();
            MainLayer::getInstance()->addUINode(screen);
        }
        overlay = QIRAGAMEUIView::create();
        overlay->setName(QIRAGAMEUIView::NODE_NAME);
        UiLayer::getInstance()->addChild(overlay);
        overlay->check_jiangbei();
        // Cleared last, so that tests list only the sounds made after the arrival.
        bed.audio().clear();
    }
    QIRAGAMEHuoDeJiangBeiView* popup() const {
        // Takes the newest popup, or null if there is none.
        const auto found = childrenOf<QIRAGAMEHuoDeJiangBeiView>(overlay);
        return found.empty() ? nullptr : found.back();
    }
    size_t popupCount() const { return childrenOf<QIRAGAMEHuoDeJiangBeiView>(overlay).size(); }
    // The (kind, tier) picture the popup shows: the one visible picture under its root.
    std::vector<std::pair<int, int>> shownPictures() const {
        // Needs a popup on the overlay, as its root is searched directly. A group's tag is the
        // kind and a picture's tag the tier; groups without a positive tag are not pictures of an
        // achievement and are skipped.
        std::vector<std::pair<int, int>> shown;
        Node* root = find(popup()->getUINode(), "root");
        for (Node* group : root->getChildren())
            for (Node* picture : group->getChildren())
                if (picture->isVisible() && group->getTag() > 0) shown.emplace_back(group->getTag(), picture->getTag());
        return shown;
    }
    // Celebrated, then taken away by a touch.
    void dismissPopup() {
        // A popup ignores touches for its first second and takes another second to fly away, so
        // 1.1 s on either side of the tap clears both and leaves the next popup, if one is queued,
        // on show.
        bed.advance(1.1f);
        bed.tap(Vec2(540, 300));
        bed.advance(1.1f);
    }
};

// The flag follows from the other two: 2 * (tier - 1) for a trophy and one more for a badge. Tier
// 3 has its trophy at 4 and its badge at 5.
struct Grant {
    int kind;
    int tier;
    int flag;
};

class EachAchievement : public Achievements, public ::testing::WithParamInterface<Grant> {};

} // namespace

TEST_P(EachAchievement, IsGrantedSavedAndQueuedWhenItsConditionHolds) {
    const Grant grant = GetParam();
    if (grant.kind == QIRAGAMEUIView::KIND_BADGE)
        unlockTierItems(grant.tier, 15);
    else
        setWins(grant.tier, 3);
    arriveAtMap();
    const std::vector<bool> flags = DataManager::getInstance()->get_jiangbeiIsGet();
    ASSERT_EQ(flags.size(), 8u);
    // Checks all eight flags in memory and in the store, so a grant that also set a neighbour's
    // flag would fail.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(flags[size_t(n)], n == grant.flag) << "flag " << n;
        EXPECT_EQ(savedFlag(n), n == grant.flag) << "key chengjiu" << n;
    }
    // The entry is still in the queue while its popup is up; it leaves when the popup does.
    EXPECT_EQ(overlay->getAchievementQueue(), entries({{grant.kind, grant.tier}}));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(shownPictures(), (std::vector<std::pair<int, int>>{{grant.kind, grant.tier}}));
}

INSTANTIATE_TEST_SUITE_P(BadgesAndTrophies, EachAchievement,
                         ::testing::Values(Grant{1, 1, 1}, Grant{2, 1, 0}, Grant{1, 2, 3}, Grant{2, 2, 2},
                                           Grant{1, 3, 5}, Grant{2, 3, 4}, Grant{1, 4, 7}, Grant{2, 4, 6}),
                         [](const ::testing::TestParamInfo<Grant>& test) {
                             return std::string(test.param.kind == QIRAGAMEUIView::KIND_BADGE ? "Badge" : "Trophy") +
                                 "OfTier" + std::to_string(test.param.tier);
                         });

TEST_F(Achievements, FourteenItemsOrTwoWinsEarnNothing) {
    // Puts every tier one step below both conditions at once, so an off-by-one in any tier would
    // grant something.
    for (int tier = 1; tier <= 4; ++tier) {
        unlockTierItems(tier, 14);
        setWins(tier, 2);
    }
    arriveAtMap();
    EXPECT_EQ(DataManager::getInstance()->get_jiangbeiIsGet(), std::vector<bool>(8, false));
    EXPECT_TRUE(overlay->getAchievementQueue().empty());
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(Achievements, AllAtOnceAreQueuedTierByTierBadgeBeforeTrophy) {
    for (int tier = 1; tier <= 4; ++tier) {
        unlockTierItems(tier, 15);
        setWins(tier, 3);
    }
    arriveAtMap();
    // Within a tier the badge comes first here, although its flag has the higher number: for tier
    // 1 the badge is flag 1 and the trophy flag 0.
    EXPECT_EQ(overlay->getAchievementQueue(),
              entries({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}}));
    EXPECT_EQ(DataManager::getInstance()->get_jiangbeiIsGet(), std::vector<bool>(8, true));
}

TEST_F(Achievements, TwoEarnedTogetherAreAnnouncedOneAfterTheOtherAndNeverAgain) {
    setWins(1, 3);
    setWins(2, 3);
    arriveAtMap();
    // Both trophies are queued, but only the first has a popup.
    ASSERT_EQ(popupCount(), 1u);
    EXPECT_EQ(shownPictures(), (std::vector<std::pair<int, int>>{{2, 1}}));
    dismissPopup();
    ASSERT_EQ(popupCount(), 1u) << "the second follows the first";
    EXPECT_EQ(shownPictures(), (std::vector<std::pair<int, int>>{{2, 2}}));
    // The first entry left with its popup, while the second stays until it is dismissed as well.
    EXPECT_EQ(overlay->getAchievementQueue(), entries({{2, 2}}));
    dismissPopup();
    EXPECT_EQ(popupCount(), 0u);
    EXPECT_TRUE(overlay->getAchievementQueue().empty());

    // The next arrivals, after a fourth game too, announce nothing.
    arriveAtMap();
    EXPECT_EQ(popupCount(), 0u);
    // Four wins still meet the condition, so it is the flag already set that keeps the trophy from
    // being announced again.
    setWins(1, 4);
    arriveAtMap();
    EXPECT_EQ(popupCount(), 0u);
    EXPECT_TRUE(overlay->getAchievementQueue().empty());
}

TEST_F(Achievements, TwoEarnedTogetherAreSavedInOneCommit) {
    setWins(1, 3);
    setWins(2, 3);
    // Must exist before the arrival that saves. The keys are the trophies of tiers 1 and 2, and
    // the single expected entry has both at 1, so neither may be stored ahead of the other.
    const testsupport::StoreCommits commits({"chengjiu0", "chengjiu2"});
    arriveAtMap();
    EXPECT_EQ(commits.seen(), (testsupport::StoreCommits::Seen{{"1", "1"}}));
}

namespace {

// Each launch happens in a process of its own; nothing is launched here.
class AchievementsAcrossLaunches : public Achievements {
protected:
    // Keeps the inherited launch from running here; each child process below calls
    // launchWithoutScreen() itself.
    void SetUp() override {}
};

} // namespace

TEST_F(AchievementsAcrossLaunches, AnAnnouncedTrophyIsNotAnnouncedAgainAfterARestart) {
    // The third butterfly game was saved; this launch's arrival at the map announces it.
    testsupport::inFreshProcess([this] {
        launchWithoutScreen();
        DataManager::getInstance()->set_gk2_win_count(3);
        // Written to the store as well, because the second process can learn of the win only from
        // there.
        engine::UserDefault::getInstance()->setIntegerForKey("gk2_win_count", 3);
        arriveAtMap();
        EXPECT_EQ(popupCount(), 1u);
    });
    testsupport::inFreshProcess([this] {
        launchWithoutScreen();
        // Proves that the saved data came across. Without the three wins, the absence of a popup
        // would say nothing about the flag.
        EXPECT_EQ(DataManager::getInstance()->get_gk2_win_count(), 3);
        arriveAtMap();
        EXPECT_EQ(popupCount(), 0u);
        EXPECT_EQ(DataManager::getInstance()->get_jiangbeiIsGet()[0], true);
    });
}

TEST_F(Achievements, ATrophyWhoseThirdGameNeverReachedTheMapIsStillGrantedLater) {
    // The game was closed after the third win; the fourth is the first to reach the map.
    setWins(3, 4);
    arriveAtMap();
    EXPECT_EQ(overlay->getAchievementQueue(), entries({{2, 3}}));
    // Flag 4 is the trophy of tier 3, from 2 * (3 - 1).
    EXPECT_TRUE(savedFlag(4));
}

TEST_F(Achievements, ASecondCheckWhileAPopupIsUpDoesNotShowItTwice) {
    setWins(4, 3);
    arriveAtMap();
    // Runs while the first announcement is still queued and on show. The empty queue after a
    // single dismissal proves that the trophy was not queued a second time.
    overlay->check_jiangbei();
    EXPECT_EQ(popupCount(), 1u);
    dismissPopup();
    EXPECT_EQ(popupCount(), 0u);
    EXPECT_TRUE(overlay->getAchievementQueue().empty());
}

TEST_F(Achievements, ThePopupCelebratesAfterAMomentAndFliesIntoTheTrophyIconOnATouch) {
    setWins(1, 3);
    arriveAtMap();
    QIRAGAMEHuoDeJiangBeiView* shown = popup();
    Node* gray = shown->getChildByName("grayLayer");
    Node* root = find(shown->getUINode(), "root");
    ASSERT_NE(gray, nullptr);
    // At 0.45 s nothing has started; by 0.55 s the sounds, the effects and the dimming have. The
    // start is thereby pinned to about half a second.
    bed.advance(0.45f);
    EXPECT_EQ(gray->getOpacity(), 0);
    EXPECT_EQ(root->getScaleX(), 0);
    EXPECT_TRUE(effectsPlayed().empty());
    // Counted beforehand, so that anything already in the effect layer does not upset the expected
    // increase of four.
    const size_t effectsBefore = EffectLayer::getInstance()->getChildrenCount();

    bed.advance(0.1f);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"renrenhappy.mp3", "Lumavale/yanhua.mp3"}));
    EXPECT_EQ(EffectLayer::getInstance()->getChildrenCount(), effectsBefore + 4) << "three ribbons and a firework";
    EXPECT_GT(gray->getOpacity(), 0);
    EXPECT_NE(find(shown->getUINode(), "guang")->getRotation(), 0) << "the light turns";

    // Touches are taken but ignored until a second after it appeared.
    bed.tap(Vec2(540, 300));
    bed.advance(0.1f);
    EXPECT_EQ(timesPlayed("lingling.mp3"), 0);
    EXPECT_EQ(popup(), shown);
    // Now about 1.05 s after it appeared, so the popup has grown to full size and accepts a touch.
    bed.advance(0.4f);
    EXPECT_NEAR(root->getScaleX(), 1, 1e-4);
    bed.tap(Vec2(540, 300));
    EXPECT_EQ(timesPlayed("lingling.mp3"), 1);
    bed.tap(Vec2(540, 300));
    EXPECT_EQ(timesPlayed("lingling.mp3"), 1) << "only the first touch counts";
    // The icon's place is converted to the space of the root's parent, because the root's own
    // position is given in that space.
    const Vec2 trophy = root->getParent()->convertToNodeSpace(worldPositionOf(part("jiangbei")));
    // Keeps the root alive after the popup is removed, so that its landing place and final scale
    // can still be read.
    const engine::RefPtr<Node> flown(root);
    bed.advance(1.0f);
    EXPECT_EQ(popup(), nullptr) << "gone a second after the touch";
    EXPECT_NEAR(flown->getPosition().distance(trophy), 0, 0.5f) << "landed on the overlay's trophy";
    EXPECT_EQ(flown->getScaleX(), 0);
    // None of the three taps, whether ignored or accepted, reached the screen underneath.
    EXPECT_EQ(screen->touches, 0);
    EXPECT_TRUE(overlay->getAchievementQueue().empty());
}

// The achievements screen --------------------------------------------------------------------------

namespace {

class AchievementsScreen : public Achievements {
protected:
    // The newest achievements screen on the overlay, or null once it has closed.
    QIRAGAMEJiangBeiView* shownScreen() const {
        const auto found = childrenOf<QIRAGAMEJiangBeiView>(overlay);
        return found.empty() ? nullptr : found.back();
    }
    // Needs the achievements screen to be open. The tiers' nodes share one name, so the tag
    // selects the tier before the part is looked up inside it.
    Node* tierPart(int tier, const std::string& name) const {
        Node* tierNode = GameHelper::getChildFromNodeByNameAndTag(shownScreen()->getUINode(), "chengjiu_node", tier);
        return find(tierNode, name);
    }
    // The named part has to be a Text, as the result of the cast is used directly; the picture and
    // bar helpers below ask the same of their types.
    std::string tierText(int tier, const std::string& name) const {
        return dynamic_cast<engine::Text*>(tierPart(tier, name))->getString();
    }
    std::string tierPicture(int tier, const std::string& name) const {
        return dynamic_cast<engine::Sprite*>(tierPart(tier, name))->getFileName();
    }
    float tierBar(int tier, const std::string& bar) const {
        return dynamic_cast<engine::LoadingBar*>(find(tierPart(tier, bar), "loading"))->getPercent();
    }
};

} // namespace

TEST_F(AchievementsScreen, TheTrophyAndItsBarOpenItAndItsCloseButtonGivesTheOverlayItsTouchesBack) {
    for (const char* entry : {"jiangbei", "jdt"}) {
        arriveAtMap();
        // The entry is wrapped in a string because comparing two char pointers would compare
        // addresses. The bar is tapped 100 units to the right of its centre.
        const Vec2 at = std::string(entry) == "jdt" ? centreOf(part("jdt")) + Vec2(100, 0) : centreOf(part(entry));
        bed.tap(at);
        ASSERT_NE(shownScreen(), nullptr) << entry;
        EXPECT_FALSE(overlay->getTouchAllowed());
        // The arrival cleared the sound list, so these two belong to the opening alone.
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click_btn.mp3", "tanchukuang.mp3"}));

        Node* close = find(shownScreen()->getUINode(), "close");
        bed.advance(0.4f);
        bed.tap(centreOf(close));
        EXPECT_NE(shownScreen(), nullptr) << "not before it has settled";
        // Brings the wait to 0.6 s. The close button did nothing at 0.4 s and works now, so the
        // screen settles somewhere between the two.
        bed.advance(0.2f);
        bed.tap(Vec2(100, 100));
        EXPECT_NE(shownScreen(), nullptr) << "only the close button closes it";
        bed.tap(centreOf(close));
        EXPECT_EQ(timesPlayed("tanjinkuang.mp3"), 1);
        // Closing ends between 0.45 and 0.55 s, and the overlay gets its touches back only when
        // the screen is really gone.
        bed.advance(0.45f);
        EXPECT_FALSE(overlay->getTouchAllowed());
        bed.advance(0.1f);
        EXPECT_EQ(shownScreen(), nullptr);
        EXPECT_TRUE(overlay->getTouchAllowed());
        EXPECT_EQ(screen->touches, 0);
    }
}

TEST_F(AchievementsScreen, ShowsEveryTiersBadgeAndTrophyWithTheirProgress) {
    setWins(1, 2);
    setWins(2, 3);
    setWins(3, 5);
    unlockTierItems(2, 15);
    unlockTierItems(3, 7);
    arriveAtMap();
    // Opened directly, since the way in through the trophy and its bar has a test of its own.
    overlay->addSUINode(QIRAGAMEJiangBeiView::create(), ADD_UI_TYPE::ADD_UI_POP);
    ASSERT_NE(shownScreen(), nullptr);

    // A bar is the share of the target in percent: 2 of 3 wins is 66.7 and 7 of 15 items is 46.7.
    // It stops at 100, so tier 3 with five wins shows a full bar while its text still says 5.
    const struct {
        int tier;
        float trophyBar;
        bool trophy;
        const char* wins;
        float badgeBar;
        bool badge;
        const char* items;
    } tiers[] = {{1, 200.0f / 3, false, "2", 0, false, "0"},
                 {2, 100, true, "3", 100, true, "15"},
                 {3, 100, true, "5", 700.0f / 15, false, "7"},
                 {4, 0, false, "0", 0, false, "0"}};
    for (const auto& t : tiers) {
        // Adds the tier to each failure message below, as the same checks run four times.
        SCOPED_TRACE("tier " + std::to_string(t.tier));
        const std::string n = std::to_string(t.tier);
        EXPECT_NEAR(tierBar(t.tier, "jiangbei_jdt"), t.trophyBar, 1e-3);
        EXPECT_EQ(tierPart(t.tier, "jiangbei")->isVisible(), t.trophy);
        EXPECT_EQ(tierText(t.tier, "cc_jiangbei"), t.wins);
        EXPECT_EQ(tierText(t.tier, "tar_jiangbei"), "3");
        EXPECT_NEAR(tierBar(t.tier, "huizhang_jdt"), t.badgeBar, 1e-3);
        EXPECT_EQ(tierPart(t.tier, "xunzhang")->isVisible(), t.badge);
        EXPECT_EQ(tierText(t.tier, "cc_xunzhang"), t.items);
        EXPECT_EQ(tierText(t.tier, "tar_xunzhang"), "15");

        EXPECT_EQ(tierPicture(t.tier, "xunzhang"), "w_ditu/w_cjhz_" + n + ".png");
        // The trophy pictures come in pairs, "jiangbei_hui" with the even number and "jiangbei"
        // with the odd one before it: 6 and 5 for tier 3.
        EXPECT_EQ(tierPicture(t.tier, "jiangbei_hui"), "w_ditu/w_cjjb_" + std::to_string(2 * t.tier) + ".png");
        EXPECT_EQ(tierPicture(t.tier, "jiangbei"), "w_ditu/w_cjjb_" + std::to_string(2 * t.tier - 1) + ".png");
        EXPECT_EQ(tierPicture(t.tier, "icon"), "w_ditu/w_cjzt_" + n + ".png");
        for (const char* item : {"xiaotu1", "xiaotu2"}) {
            EXPECT_EQ(tierPicture(t.tier, item), "w_huanzhuangguan/add/" + n + ".png");
            // The bounding box includes the node's scale, so this checks the size on show and not
            // that of the picture file.
            EXPECT_NEAR(tierPart(t.tier, item)->getBoundingBox().size.width, 22.5f, 1e-3);
        }
        // The names have a text key for each tier, ending in 1 for the badge and 2 for the trophy,
        // as in 0_5_3_1 and 0_5_3_2. The descriptions use the same keys for every tier.
        EXPECT_EQ(tierText(t.tier, "huizhang_name"), "en:0_5_" + n + "_1");
        EXPECT_EQ(tierText(t.tier, "jiangbei_name"), "en:0_5_" + n + "_2");
        EXPECT_EQ(tierText(t.tier, "miaoshu1_1"), "en:7_1_1");
        EXPECT_EQ(tierText(t.tier, "miaoshu2_2"), "en:7_2_2");
    }
}
