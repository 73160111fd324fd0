// The result view that ends every party game: the butterfly score turned into stars, the
// fireworks or the consolation, one accepted tap, the stars and the game's win counter saved on
// every "back", and "play again" through the rewarded video.
#include "PartyTestBed.h"

#include "support/StoreCommits.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/UiLayer.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/SDKManager.h"
#include "game/meta/RewardVideoManager.h"

#include "engine/store/UserDefault.h"
#include "engine/ui/Text.h"

#include <ostream>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

// Stands in for a game view: holds the result and hears what it is told.
class Host : public BaseView {
public:
    static Host* create() { return engine::createAutoreleased<Host>(); }
    using BaseView::callback;
    // Messages are kept in the order they arrive, so a test can tell both that nothing came too
    // early and that exactly one message came.
    void callback(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// One row of the table: the raw result handed to setCount under a given scene and room, then the
// stars and the kind of ending expected from it.
struct Outcome {
    const char* name;
    CURRENTSCENE scene;
    int room;
    int result;
    int stars;
    bool fireworks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Outcome's namespace. A
// failing row is then printed by its name instead of as raw bytes.
void PrintTo(const Outcome& o, std::ostream* out) { *out << o.name; }

class ResultView : public PartyTest {
protected:
    // Builds the real screen first, so that the current scene is the game's own, then swaps its
    // view for a Host that records messages. The sounds are cleared after the scene change, so
    // later counts cover only the result view. The result is set before the view is added to the
    // host.
    QIRAGAMEButterFlyEndView* showResult(CURRENTSCENE scene, int room, int result) {
        DataManager::getInstance()->setLastRoomQIRAGAME(room);
        ScreenManager::getInstance()->changeScene(scene, false);
        MainLayer::getInstance()->removeAllChildren();
        host = Host::create();
        MainLayer::getInstance()->addUINode(host);
        bed.audio().clear();
        view = QIRAGAMEButterFlyEndView::create();
        view->setCount(result);
        host->addSUINode(view, ADD_UI_TYPE::ADD_UI_POP);
        return view;
    }
    Node* button(const char* name) { return find(view->getUINode(), name); }
    // The fireworks hang on the effect layer, not inside the result view, so they are looked up
    // there; null means that none were started.
    Node* fireworks() { return EffectLayer::getInstance()->getChildByName(QIRAGAMEButterFlyEndView::FIREWORKS_NAME); }

    // Both pointers are replaced by each showResult and own nothing. Once the host has dropped the
    // view, `view` must not be used any more.
    Host* host = nullptr;
    QIRAGAMEButterFlyEndView* view = nullptr;
};

// Kept apart from ResultView so that the plain TEST_F cases there run once each and need no
// parameter.
class ResultStars : public ResultView, public ::testing::WithParamInterface<Outcome> {};

} // namespace

TEST_P(ResultStars, ShowsTheStarsWithFireworksOrTheConsolation) {
    const Outcome& o = GetParam();
    showResult(o.scene, o.room, o.result);
    // getCount gives the stars, not the number that went into setCount: in the butterfly game 37
    // goes in and 3 comes out.
    EXPECT_EQ(view->getCount(), o.stars);
    EXPECT_EQ(dynamic_cast<engine::Text*>(find(view, "count"))->getString(), std::to_string(o.stars));
    EXPECT_EQ(fireworks() != nullptr, o.fireworks);
    EXPECT_EQ(played("guoguan.mp3"), o.fireworks ? 1u : 0u);
    EXPECT_EQ(played("tongguan.mp3"), o.fireworks ? 0u : 1u);
}

// Butterflies give one star for every full ten, at most fifteen: 149 gives 14, 160 would give 16
// but stays at 15, and 9 gives none and so the consolation. The other two games show their result
// as it is, yet a 3 counts as a loss only in the cake game. Row names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Results, ResultStars,
    ::testing::Values(Outcome{"Butterflies37AreThreeStars", CURRENTSCENE::SCENE_BUTTERFLY, 2, 37, 3, true},
                      Outcome{"Butterflies149AreFourteen", CURRENTSCENE::SCENE_BUTTERFLY, 2, 149, 14, true},
                      Outcome{"Butterflies160AreTheMostFifteen", CURRENTSCENE::SCENE_BUTTERFLY, 2, 160, 15, true},
                      Outcome{"Butterflies9AreNone", CURRENTSCENE::SCENE_BUTTERFLY, 2, 9, 0, false},
                      Outcome{"TheCakeGamesThreeIsItsConsolation", CURRENTSCENE::SCENE_CHI, 4, 3, 3, false},
                      Outcome{"ThreeInAnyOtherGameHasFireworks", CURRENTSCENE::SCENE_SHUIQIANG, 3, 3, 3, true}),
    [](const ::testing::TestParamInfo<Outcome>& test) { return test.param.name; });

TEST_F(ResultView, ATapBeforeTheButtonsShowIsClaimedAndIgnored) {
    showResult(CURRENTSCENE::SCENE_BUTTERFLY, 2, 50);
    EXPECT_TRUE(ButtonLayer::getInstance()->isNextBusy());
    bed.frame();
    tapOn(button("fanhui"));
    // An accepted "back" has its win counted within 0.3 s, as the next test shows, so two seconds
    // are enough to prove that this tap did nothing.
    bed.advance(2.0f);
    EXPECT_TRUE(host->messages.empty());
    EXPECT_EQ(DataManager::getInstance()->get_gk2_win_count(), 0);
}

TEST_F(ResultView, EveryBackAddsTheStarsCountsTheWinSavesItAndEndsWithEndOver) {
    const struct {
        CURRENTSCENE scene;
        int room;
        // A pointer to the getter lets the one loop read a different counter for each game.
        int (DataManager::*wins)() const;
    } games[] = {{CURRENTSCENE::SCENE_BUTTERFLY, 2, &DataManager::get_gk2_win_count},
                 {CURRENTSCENE::SCENE_SHUIQIANG, 3, &DataManager::get_gk3_win_count},
                 {CURRENTSCENE::SCENE_CHI, 4, &DataManager::get_gk4_win_count},
                 {CURRENTSCENE::SCENE_ZHENTOU, 5, &DataManager::get_gk5_win_count}};
    for (const auto& game : games) {
        // With 0 the win must still be counted although no star is added.
        for (int result : {0, 4}) {
            DataManager* data = DataManager::getInstance();
            // The totals carry over from one round to the next, so each round compares with the
            // values read just before it.
            const int stars = data->getstar_count();
            const int wins = (data->*game.wins)();
            showResult(game.scene, game.room, result);
            bed.advance(0.8f);
            tapOn(button("fanhui"));
            // Only the first tap may count: a second "back" would add the win twice, and "play
            // again" would restart the game.
            tapOn(button("fanhui"));
            tapOn(button("chongwan"));
            EXPECT_FALSE(ButtonLayer::getInstance()->isNextBusy());
            bed.advance(0.3f);
            EXPECT_EQ((data->*game.wins)(), wins + 1) << "room " << game.room;
            // The default of -1 keeps a key that was never written from passing for a count.
            EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(
                          ("gk" + std::to_string(game.room) + "_win_count").c_str(), -1),
                      wins + 1);
            // Uses the view's stars rather than `result`, because 4 butterflies give 0 stars. It
            // is read here, before the host lets the view go.
            EXPECT_EQ(data->getstar_count(), stars + view->getCount());
            EXPECT_TRUE(host->messages.empty());
            // The parent takes the result away 1.5 s after the tap, then it pops out.
            bed.advance(1.3f + 0.5f);
            EXPECT_EQ(host->messages, std::vector<std::string>{"end_over"});
            EXPECT_EQ(host->getChildrenCount(), 0u) << "the parent took the result away";
            EXPECT_EQ(screen(), game.scene) << "back does not replay";
        }
    }
}

TEST_F(ResultView, PlayAgainOffersTheReadyVideoAndRestartsTheGame) {
    showResult(CURRENTSCENE::SCENE_BUTTERFLY, 2, 20);
    RewardVideoManager::getInstance()->setRewardVideoSuccess(true);
    bed.advance(0.8f);
    tapOn(button("chongwan"));
    // This late "back" must be ignored; the win counter, still 0 at the end, shows that it was.
    tapOn(button("fanhui"));
    EXPECT_NE(UiLayer::getInstance()->getChildByName("video_loading"), nullptr);
    EXPECT_EQ(bed.platform().callsTo("showRewardVideo").size(), 1u);
    bed.advance(0.6f + 1.6f);
    // The host was the UI node until now, so finding a butterfly view there proves that a new game
    // was built.
    EXPECT_NE(dynamic_cast<QIRAGAMEButterFlyView*>(MainLayer::getInstance()->getUINode()), nullptr);
    EXPECT_EQ(DataManager::getInstance()->get_gk2_win_count(), 0) << "play again counts no win";
}

TEST_F(ResultView, PlayAgainWithoutAVideoStillRestarts) {
    showResult(CURRENTSCENE::SCENE_BUTTERFLY, 2, 20);
    RewardVideoManager::getInstance()->setRewardVideoSuccess(false);
    bed.advance(0.8f);
    // With no video ready, the platform is never asked to show one and the restart goes ahead by
    // itself.
    tapOn(button("chongwan"));
    EXPECT_EQ(bed.platform().callsTo("showRewardVideo").size(), 0u);
    bed.advance(0.6f + 1.6f);
    EXPECT_NE(dynamic_cast<QIRAGAMEButterFlyView*>(MainLayer::getInstance()->getUINode()), nullptr);
}

// A kill at any moment of "back" leaves the stars and the finished game together or neither.
TEST_F(ResultView, BackSavesTheStarsAndTheWinInOneCommit) {
    const int stars = DataManager::getInstance()->getstar_count();
    showResult(CURRENTSCENE::SCENE_CHI, 4, 3);
    bed.advance(0.8f);
    const testsupport::StoreCommits commits({"star_count", "gk4_win_count"});
    tapOn(button("fanhui"));
    bed.advance(0.5f);
    // A single entry is expected, holding both new values: the cake game's 3 adds three stars, and
    // the first win makes the counter 1.
    EXPECT_EQ(commits.seen(), (testsupport::StoreCommits::Seen{{std::to_string(stars + 3), "1"}}));
}
