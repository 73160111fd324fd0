/*
 * Two constant tables hold a make and an end function for each singleton, and the create and
 * destroy routines walk them, forwards to make and backwards to end. Managers are made before
 * layers and ended after them, so a layer can still call a manager while it is torn down. The
 * wiring at the end hands out callbacks that look their target up when called, so they hold no
 * pointer to an object that a later teardown deletes.
 */
#include "game/app/GameSingletons.h"

#include "game/app/ButtonLayer.h"
#include "game/framework/BaseView.h"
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

#include "engine/base/SingletonLife.h"

namespace partysalon {

namespace {

struct Singleton {
    void (*make)();
    void (*end)();
};

template <class T>
constexpr Singleton singleton() {
    // The lambda drops the pointer getInstance returns, so singletons of different types fit the
    // same plain function pointer.
    return {[] { T::getInstance(); }, T::destroyInstance};
}

// The managers from the bottom layer up, each after those it asks as it is made (the texts ask
// the platform bridge for the device language).
constexpr Singleton MANAGERS[] = {
    singleton<GameRandom>(),         singleton<DataManager>(),        singleton<SUIManager>(),
    singleton<SoundManager>(),       singleton<DrawManager>(),        singleton<SDKManager>(),
    singleton<LanguageManager>(),    singleton<KQADManager>(),        singleton<KQAppManager>(),
    singleton<PingFenManager>(),     singleton<PrintScreenManager>(), singleton<GameJieSuoManager>(),
    singleton<RewardVideoManager>(), singleton<DuiHuaHelp>(),         singleton<ScreenManager>(),
};

// The layers of the scene, built from the content once the progress is restored (the bar shows
// the saved sound switch). The main layer comes last so that it ends first: its screens' views
// call every other singleton as they leave the scene.
constexpr Singleton LAYERS[] = {
    singleton<ADIntervalLayer>(), singleton<EffectLayer>(), singleton<UiLayer>(),
    singleton<ButtonLayer>(),     singleton<MainLayer>(),
};

template <size_t N>
void makeInOrder(const Singleton (&group)[N]) {
    // Set before the first getInstance, so that a launch following a teardown no longer counts as
    // ended.
    engine::setSingletonLife(engine::SingletonLife::LIVE);
    for (const Singleton& each : group) each.make();
}

template <size_t N>
void endInReverse(const Singleton (&group)[N]) {
    // The test comes before the decrement, so the unsigned index never wraps inside the body: for
    // five layers it runs 4, 3, 2, 1, 0.
    for (size_t i = N; i-- > 0;) group[i].end();
}

} // namespace

void createGameSingletons() { makeInOrder(MANAGERS); }

void createGameLayers() { makeInOrder(LAYERS); }

void destroyGameSingletons() {
    // Marked as ended before anything is deleted. A getInstance like ScreenManager's reports only
    // when it has to make an object, so singletons still alive can be used during the teardown,
    // while remaking a deleted one is noticed.
    engine::setSingletonLife(engine::SingletonLife::ENDED);
    endInReverse(LAYERS);
    endInReverse(MANAGERS);
    BaseView::forgetHitPictures();
    wireGameSeams();
}

void restartGameSingletons() {
    destroyGameSingletons();
    // Has to follow the teardown, which leaves the state at ENDED.
    engine::setSingletonLife(engine::SingletonLife::NOT_YET_MADE);
}

void wireGameSeams() {
    // The current scene is recorded as soon as a change is asked for, so the second callback
    // already answers with the new screen while the curtain is still closing.
    SceneFlow::install(
        {[](CURRENTSCENE scene, bool withLoading) { ScreenManager::getInstance()->changeScene(scene, withLoading); },
         [] { return ScreenManager::getInstance()->curScene(); }});
    ButtonBar::install([]() -> ButtonBar* { return ButtonLayer::getInstance(); });
    ItemLock::install([]() -> ItemLock* { return GameJieSuoManager::getInstance(); },
                      []() -> ItemLock* { return RewardVideoManager::getInstance(); });
    Stars::setShow([](int n, engine::Vec2 towards) {
        // The home and logo screens are built without this overlay, so a null here skips the star
        // show.
        if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->showStarsTaken(n, towards);
    });
    // The handlers are matched by position. The first and last have the same shape, so swapping
    // them would still compile.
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
