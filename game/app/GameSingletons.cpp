#include "game/app/GameSingletons.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/app/ScreenManager.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/framework/SUIManager.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/meta/RewardVideoManager.h"
#include "game/paint/DrawManager.h"
#include "game/services/KQADManager.h"
#include "game/services/KQAppManager.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/services/LanguageManager.h"
#include "game/services/PingFenManager.h"
#include "game/services/PrintScreenManager.h"
#include "game/services/SDKManager.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/stage/ADIntervalLayer.h"
#include "game/stage/ButtonBar.h"
#include "game/stage/SceneFlow.h"
#include "game/state/DataManager.h"
#include "game/state/GameRandom.h"
#include "game/state/Stars.h"
#include "game/toolkit/ItemLock.h"
#include "game/effects/GameHelper.h"

namespace partysalon {

// The layers go first: their views call the managers as they leave the scene.
void destroyGameSingletons() {
    MainLayer::destroyInstance();
    PrintScreenManager::destroyInstance();
    ButtonLayer::destroyInstance();
    UiLayer::destroyInstance();
    EffectLayer::destroyInstance();
    ADIntervalLayer::destroyInstance();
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
    GameRandom::destroyInstance();
    wireGameSeams();
}

void wireGameSeams() {
    SceneFlow::install(
        {[](CURRENTSCENE scene, bool withLoading) { ScreenManager::getInstance()->changeScene(scene, withLoading); },
         [] { return ScreenManager::getInstance()->curScene(); }});
    ButtonBar::install([]() -> ButtonBar* { return ButtonLayer::getInstance(); });
    ItemLock::install([]() -> ItemLock* { return GameJieSuoManager::getInstance(); },
                      []() -> ItemLock* { return RewardVideoManager::getInstance(); });
    Stars::setShow([](int n, engine::Vec2 towards) {
        if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->showStarsTaken(n, towards);
    });
    SDKManager::setRewardVideoEvents(
        {[] { RewardVideoManager::getInstance()->onRewardVideoShow(); },
         [](bool rewarded) { RewardVideoManager::getInstance()->onRewardVideoClose(rewarded); },
         [] { return RewardVideoManager::getInstance()->getRewardVideoSuccess(); },
         [] { RewardVideoManager::getInstance()->setRewardVideoSuccess(true); }});
    MainLayer::setExitPopup([]() -> engine::Node* { return KQAppTuiChuView::create(); });
    UiLayer::setShowBanner([] { SDKManager::getInstance()->showBanner(); });
    GameHelper::setTextSource([](const std::string& id) { return LanguageManager::getInstance()->getInfo(id); });
}

} // namespace partysalon
