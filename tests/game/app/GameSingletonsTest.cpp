// The game's singletons are made in one place and one order at launch, end together, and a
// launch after the end in the same process starts from fresh state.
#include "AppTestBed.h"

#include "game/framework/SUIManager.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/scene/Director.h"
#include "engine/store/UserDefault.h"

#include <functional>

using namespace partysalon;

using apptest::LaunchedGameTest;

namespace {

// The launches below are compared with this list element by element, so a singleton added, dropped
// or moved at launch needs the same edit here.
const std::vector<std::string> DOCUMENTED_ORDER{
    "GameRandom",         "DataManager", "SUIManager",    "SoundManager",    "DrawManager",        "SDKManager",
    "LanguageManager",    "KQADManager", "KQAppManager",  "PingFenManager",  "PrintScreenManager", "GameJieSuoManager",
    "RewardVideoManager", "DuiHuaHelp",  "ScreenManager", "ADIntervalLayer", "EffectLayer",        "UiLayer",
    "ButtonLayer",        "MainLayer",
};

// The device's relaunch: the game ended, the store closed, the director emptied, launched again.
void endTheGame() {
    // All three steps belong to a relaunch within one process. The store and the director are
    // shared instances too, so without the close and the reset they would carry the first launch
    // into the second.
    destroyGameSingletons();
    engine::UserDefault::getInstance()->close();
    engine::Director::getInstance()->reset();
}

TEST_F(LaunchedGameTest, EveryLaunchMakesEachSingletonOnceInTheDocumentedOrder) {
    bed.launchToHome();
    EXPECT_EQ(engine::singletonsMade(), DOCUMENTED_ORDER) << "nothing made on first use, before or after";
    endTheGame();
    bed.launchToHome();
    // The same twenty names again, not forty: the record of what was made has to start over when
    // the singletons end.
    EXPECT_EQ(engine::singletonsMade(), DOCUMENTED_ORDER);
}

// What each keeps in memory only, never in the store.
TEST_F(LaunchedGameTest, ALaunchAfterTheEndInTheSameProcessStartsFromFreshState) {
    // One kept value: how to change it, and how to tell that it is back at its starting value.
    struct Row {
        const char* what;
        std::function<void()> change;
        std::function<bool()> fresh;
    };
    // Each lambda asks for its instance anew, because the object changed before the end is not the
    // one read after the relaunch. The screen row expects Home since launchToHome goes on past the
    // logo.
    const Row rows[] = {
        {"popup counter", [] { SUIManager::getInstance()->setSUIView_index(7); },
         [] { return SUIManager::getInstance()->getSUIView_index() == 0; }},
        {"banner loaded", [] { SDKManager::getInstance()->setBannerSuccess(true); },
         [] { return !SDKManager::getInstance()->getBannerSuccess(); }},
        {"message shown", [] { DataManager::getInstance()->set_message_index(5); },
         [] { return DataManager::getInstance()->get_message_index() == 0; }},
        {"screen", [] { ScreenManager::getInstance()->setCurScene(CURRENTSCENE::SCENE_HUAZHUANG); },
         [] { return ScreenManager::getInstance()->curScene() == CURRENTSCENE::SCENE_HOME; }},
    };
    bed.launchToHome();
    for (const Row& row : rows) row.change();
    endTheGame();
    bed.launchToHome();
    for (const Row& row : rows) EXPECT_TRUE(row.fresh()) << row.what;
}

TEST_F(LaunchedGameTest, ASingletonAskedForAfterTheEndStopsADebugBuild) {
    bed.launch();
    destroyGameSingletons();
    // In a debug build the call runs in a child process that must die with this text. In a build
    // with NDEBUG the call is simply made, with no death expected.
    EXPECT_DEBUG_DEATH(DataManager::getInstance(), "after the game's singletons ended");
}

TEST_F(LaunchedGameTest, APlatformAnswerAfterTheEndIsDropped) {
    bed.launch();
    destroyGameSingletons();
    ADBannerView_onBannerSuccess();
    ADRewardVideoView_onRewardVideoSuccess();
    ADRewardVideoView_onRewardVideoClose();
    ADRewardVideoView_onRewardVideoCloseComplete();
    // The four answers must not bring a singleton back on first use, so the record stays empty.
    EXPECT_TRUE(engine::singletonsMade().empty());
}

} // namespace
