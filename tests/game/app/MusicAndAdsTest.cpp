/*
 * Checks which music calls and interstitial requests a change of screen causes. Changes are made
 * without a curtain, so their effects can be read as soon as changeScene returns. Whether an
 * interstitial is asked for depends on the new screen, on the last room stored in DataManager, and
 * on a time gate shared by both kinds of ad.
 */
#include "AppTestBed.h"

#include "game/state/DataManager.h"

#include "engine/scene/Director.h"

using namespace partysalon;

using apptest::LaunchedGameTest;

TEST_F(LaunchedGameTest, FirstArrivalAtHomeStartsTheMusicWithoutStoppingItLaterArrivalsRestartIt) {
    bed.launch();
    EXPECT_TRUE(musicCalls().empty()); // the logo leaves the music alone
    bed.advance(2.0f);
    EXPECT_TRUE(DataManager::getInstance()->getFirstHome());
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"play"}));

    // Cleared so that the next list holds the second arrival alone, where the old music must stop
    // before the new starts.
    bed.audio().clear();
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, false);
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"stop", "play"}));
}

namespace {

const char* const SECOND_KIND = "showAdmobInterstitial";
const char* const FIRST_KIND = "showChartBoostInterstitial";

// One row of the table: the screen entered, the last room set beforehand, and the platform method
// that must be called.
struct InterstitialCase {
    CURRENTSCENE scene;
    int room;
    const char* expected; // nullptr: no interstitial
};

// Supplies part of each test's name. GoogleTest accepts only letters, digits and underscores there
// and wants every name in a suite to be different, so two screens of the table must not share a
// word.
const char* screenName(CURRENTSCENE scene) {
    switch (scene) {
    case CURRENTSCENE::SCENE_HOME: return "Home";
    case CURRENTSCENE::SCENE_MAP: return "Map";
    case CURRENTSCENE::SCENE_HUAZHUANG: return "Makeup";
    case CURRENTSCENE::SCENE_ZHUANGBAN: return "DressUp";
    case CURRENTSCENE::SCENE_CHECK: return "Check";
    case CURRENTSCENE::SCENE_BUTTERFLY: return "Butterflies";
    case CURRENTSCENE::SCENE_ZHENTOU: return "PillowFight";
    default: return "Screen";
    }
}

class InterstitialTable : public LaunchedGameTest, public ::testing::WithParamInterface<InterstitialCase> {};

} // namespace

TEST_P(InterstitialTable, ScreenAsksForTheInterstitialOfItsRow) {
    const InterstitialCase& row = GetParam();
    bed.launch();
    bed.frame(); // the ad gate opens once a frame has run
    // Drops the platform calls of the launch, leaving only those of the change under test.
    bed.platform().clear();
    // Has to come before the change, which reads the room and asks for the ad within the call.
    DataManager::getInstance()->setLastRoomQIRAGAME(row.room);
    ScreenManager::getInstance()->changeScene(row.scene, false);

    std::vector<std::string> interstitials;
    for (const std::string& method : bed.platform().methods())
        if (method == SECOND_KIND || method == FIRST_KIND) interstitials.push_back(method);
    // The whole list is compared, so a second request, or one of the other kind, fails the row
    // too.
    if (row.expected)
        EXPECT_EQ(interstitials, std::vector<std::string>{row.expected});
    else
        EXPECT_TRUE(interstitials.empty());
}

// On the check screen the room decides: room 1 gives nothing, rooms 2 to 4 the second kind, room 5
// the first. The five rows after it use rooms that do bring an ad on the check screen, which shows
// that the room alone is not enough.
INSTANTIATE_TEST_SUITE_P(Screens, InterstitialTable,
                         ::testing::Values(InterstitialCase{CURRENTSCENE::SCENE_HUAZHUANG, 1, SECOND_KIND},
                                           InterstitialCase{CURRENTSCENE::SCENE_CHECK, 1, nullptr},
                                           InterstitialCase{CURRENTSCENE::SCENE_CHECK, 2, SECOND_KIND},
                                           InterstitialCase{CURRENTSCENE::SCENE_CHECK, 3, SECOND_KIND},
                                           InterstitialCase{CURRENTSCENE::SCENE_CHECK, 4, SECOND_KIND},
                                           InterstitialCase{CURRENTSCENE::SCENE_CHECK, 5, FIRST_KIND},
                                           InterstitialCase{CURRENTSCENE::SCENE_HOME, 3, nullptr},
                                           InterstitialCase{CURRENTSCENE::SCENE_MAP, 3, nullptr},
                                           InterstitialCase{CURRENTSCENE::SCENE_ZHUANGBAN, 3, nullptr},
                                           InterstitialCase{CURRENTSCENE::SCENE_BUTTERFLY, 2, nullptr},
                                           InterstitialCase{CURRENTSCENE::SCENE_ZHENTOU, 5, nullptr}),
                         [](const ::testing::TestParamInfo<InterstitialCase>& test) {
                             // The first row, for example, is named MakeupFromRoom1.
                             return std::string(screenName(test.param.scene)) + "FromRoom" +
                                 std::to_string(test.param.room);
                         });

TEST_F(LaunchedGameTest, InterstitialsOfEitherKindAreAtLeastThirtySecondsApart) {
    bed.launch();
    // Adds up both kinds, because the gap holds between any two interstitials and not within one
    // kind.
    auto shown = [this] { return platformCalls(SECOND_KIND) + platformCalls(FIRST_KIND); };
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, false);
    EXPECT_EQ(shown(), 0u); // not one frame has run since launch

    bed.frame();
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, false);
    EXPECT_EQ(shown(), 1u);

    // Room 5 makes the check screen ask for the other kind than the one just shown, so the refusal
    // at 29.9 s can come only from a gap common to both.
    DataManager::getInstance()->setLastRoomQIRAGAME(5);
    bed.advance(29.9f);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_CHECK, false);
    EXPECT_EQ(shown(), 1u);

    // Now 30.1 s after the first ad. The refused attempt must not have restarted the count, or
    // only 0.2 s would have passed.
    bed.advance(0.2f);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_CHECK, false);
    EXPECT_EQ(platformCalls(FIRST_KIND), 1u);
    EXPECT_EQ(shown(), 2u);
}
