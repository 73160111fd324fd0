/*
 * Ends the singletons one by one in a fixed order, with the screen layers ahead of the managers
 * their views may still call. The order matters because a getInstance that creates on demand, as
 * the screen manager's does, would answer a late call with a new object, and that object would
 * live on into the next launch.
 */
#include "game/app/GameSingletons.h"

#include "game/app/ADIntervalLayer.h"
#include "game/app/ButtonLayer.h"
#include "game/app/EffectLayer.h"
#include "game/app/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/app/SoundManager.h"
#include "game/app/UiLayer.h"
#include "game/framework/SUIManager.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/RewardVideoManager.h"
#include "game/paint/DrawManager.h"
#include "game/services/KQADManager.h"
#include "game/services/KQAppManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/PingFenManager.h"
#include "game/services/PrintScreenManager.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"

// The layers go first: their views call the managers as they leave the scene.
void destroyGameSingletons() {
    MainLayer::destroyInstance();
    PrintScreenManager::destroyInstance();
    ButtonLayer::destroyInstance();
    UiLayer::destroyInstance();
    EffectLayer::destroyInstance();
    ADIntervalLayer::destroyInstance();
    // The loading curtain's timed callbacks hold a bare pointer to the screen manager. The curtain
    // hangs in the effect layer, so that layer must be gone first.
    ScreenManager::destroyInstance();
    SoundManager::destroyInstance();
    SUIManager::destroyInstance();
    GameJieSuoManager::destroyInstance();
    RewardVideoManager::destroyInstance();
    DrawManager::destroyInstance();
    LanguageManager::destroyInstance();
    SDKManager::destroyInstance();
    PingFenManager::destroyInstance();
    KQAppManager::destroyInstance();
    KQADManager::destroyInstance();
    DataManager::destroyInstance();
    DuiHuaHelp::destroyInstance();
}
