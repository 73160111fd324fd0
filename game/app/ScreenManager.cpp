#include "game/app/ScreenManager.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/EffectLayer.h"
#include "game/app/LoadingView.h"
#include "game/app/LogoView.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/framework/SUIManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/levels/party/QIRAGAMEShuiQiangView.h"
#include "game/levels/party/QIRAGAMEZhenTouView.h"
#include "game/levels/salon/QIRAGAMECheckView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanView.h"
#include "game/meta/HomeView.h"
#include "game/meta/MapView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/KQAppManager.h"
#include "game/services/KQAppZhuAnNiuView.h"
#include "game/services/LanguageManager.h"
#include "game/services/SDKManager.h"
#include "game/state/DataManager.h"

#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEToolView.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/Actions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resources/AssetBundles.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <string>

namespace partysalon {

using engine::Director;
using engine::Node;

namespace {

const char* const CURTAIN_NAME = "loading";
const char* const CLOSED_EYES_NAME = "biyan";
constexpr int CURTAIN_Z_ORDER = 200;
// The curtain's timeline: cover, tear down, purge, build, then open.
constexpr float CURTAIN_COVER_SECONDS = 0.6f;
constexpr float CURTAIN_PURGE_SECONDS = 0.3f;
constexpr float CURTAIN_BUILD_SECONDS = 0.5f;
constexpr float CURTAIN_OPEN_SECONDS = 0.2f;
// How often a closed curtain looks again for the files of a screen still on their way.
constexpr float CURTAIN_WAIT_CHECK_SECONDS = 0.1f;
const char* const BUILD_WHEN_READY_KEY = "build_when_ready";

// The dialogue typing action runs on the scene and would type into a screen that is gone.
constexpr int TYPING_ACTION_TAG = 1234;

const char* const BACKGROUND_MUSIC = "sound/bg.mp3";

// The made-up face is captured once the finger has left the next button, before the curtain
// has closed over the screen.
constexpr float FACE_SAVE_DELAY = 0.4f;

// Map rooms whose outfit check is preceded by an interstitial: the second kind for the first
// three parties, the first kind for the last.
constexpr int FIRST_ROOM_WITH_SECOND_KIND = 2;
constexpr int LAST_ROOM_WITH_SECOND_KIND = 4;
constexpr int ROOM_WITH_FIRST_KIND = 5;

// The screen group whose bundle the screen is built from, where the pack comes in parts
// (browser/bundles.txt); a party room's check, game and photo share the room's group.
std::string screenGroup(CURRENTSCENE scene) {
    switch (scene) {
    case CURRENTSCENE::SCENE_HOME: return "home";
    case CURRENTSCENE::SCENE_MAP: return "map";
    case CURRENTSCENE::SCENE_HUAZHUANG:
    case CURRENTSCENE::SCENE_ZHUANGBAN: return "salon";
    case CURRENTSCENE::SCENE_CHECK: return "party-" + std::to_string(DataManager::getInstance()->getLastRoomQIRAGAME());
    case CURRENTSCENE::SCENE_BUTTERFLY: return "party-2";
    case CURRENTSCENE::SCENE_SHUIQIANG: return "party-3";
    case CURRENTSCENE::SCENE_CHI: return "party-4";
    case CURRENTSCENE::SCENE_ZHENTOU: return "party-5";
    default: return "";
    }
}

// The texts' language may need a font of its own script.
std::string languageGroup() {
    LanguageManager* language = LanguageManager::getInstance();
    return "language-" + LanguageManager::getLanguageName(language->getCurrentLanguage());
}

bool screenFilesArrived(CURRENTSCENE scene) {
    const std::string group = screenGroup(scene);
    return (group.empty() || engine::AssetBundles::isReady(group)) && engine::AssetBundles::isReady(languageGroup());
}

void stopTyping() {
    if (engine::Scene* scene = Director::getInstance()->getRunningScene()) scene->stopActionByTag(TYPING_ACTION_TAG);
}

void showCheckInterstitial() {
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    if (room >= FIRST_ROOM_WITH_SECOND_KIND && room <= LAST_ROOM_WITH_SECOND_KIND)
        SDKManager::getInstance()->showAmobInterstial();
    else if (room == ROOM_WITH_FIRST_KIND)
        SDKManager::getInstance()->showCBInterstial();
}

// The layouts a screen is built from, its overlay's, its result's and its photo's included.
std::vector<std::string> layoutsOf(CURRENTSCENE scene) {
    const std::vector<std::string> salon = {"w_csb/w_hzg_bj.csb", "w_csb/list.csb", "w_csb/w_ui.csb"};
    const std::vector<std::string> photo = {QIRAGAMEButterFlyEndView::LAYOUT, PartyPhotoStage::LAYOUT,
                                            QIRAGAMEToolView::LAYOUT, "w_csb/w_ui.csb"};
    const auto with = [](std::vector<std::string> layouts, std::initializer_list<const char*> more) {
        layouts.insert(layouts.end(), more.begin(), more.end());
        return layouts;
    };
    switch (scene) {
    case CURRENTSCENE::SCENE_HOME: return {"w_csb/w_kaichang_bj.csb", "w_csb/w_kaichang.csb"};
    // The map announces a trophy won on the way there.
    case CURRENTSCENE::SCENE_MAP:
        return {"w_csb/w_dt_bj.csb", "w_csb/w_ditu.csb", "w_csb/w_ui.csb", "w_csb/huode_chengjiu.csb"};
    case CURRENTSCENE::SCENE_HUAZHUANG: return with(salon, {"w_csb/w_hzg.csb", "w_csb/w_huazhuang_ui.csb"});
    case CURRENTSCENE::SCENE_ZHUANGBAN: return with(salon, {"w_csb/w_zhuangban.csb", "w_csb/w_zhuangban_ui_2.csb"});
    case CURRENTSCENE::SCENE_CHECK: {
        const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
        return {QIRAGAMECheckView::LAYOUT, "w_csb/w_" + std::to_string(room - 1) + "_bj.csb", "w_csb/w_ui.csb"};
    }
    case CURRENTSCENE::SCENE_BUTTERFLY:
        return with(photo, {QIRAGAMEButterFlyView::BACKGROUND_LAYOUT, QIRAGAMEButterFlyView::LAYOUT});
    case CURRENTSCENE::SCENE_SHUIQIANG:
        return with(photo, {QIRAGAMEShuiQiangView::BACKGROUND_LAYOUT, QIRAGAMEShuiQiangView::LAYOUT});
    case CURRENTSCENE::SCENE_CHI: return with(photo, {QIRAGAMEChiView::BACKGROUND_LAYOUT, QIRAGAMEChiView::LAYOUT});
    case CURRENTSCENE::SCENE_ZHENTOU:
        return with(photo, {QIRAGAMEZhenTouView::BACKGROUND_LAYOUT, QIRAGAMEZhenTouView::LAYOUT});
    default: return {};
    }
}

// While the curtain is closed, the pictures of the screen to come are decoded off the main thread,
// so its build frame finds them ready.
void decodePicturesOf(CURRENTSCENE scene) {
    engine::TextureCache::getInstance()->prefetch(engine::LayoutReader::picturesOf(layoutsOf(scene)));
}

} // namespace

namespace {
ScreenManager* instance = nullptr;
} // namespace

ScreenManager* ScreenManager::getInstance() {
    if (!instance) {
        engine::singletonMade("ScreenManager");
        instance = new ScreenManager();
    }
    return instance;
}

void ScreenManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void ScreenManager::changeScene(CURRENTSCENE scene, bool withLoading) {
    // A screen built ahead under a curtain that this change replaces runs until it is torn down,
    // as one built at the curtain's moment would.
    letGo();
    _builtAhead = false;
    SUIManager::getInstance()->setSUIView_index(0);
    if (_curScene == CURRENTSCENE::SCENE_HUAZHUANG) saveMadeUpFace();
    _curScene = scene;
    const std::string group = screenGroup(scene);
    if (!group.empty()) engine::AssetBundles::prefetch(group);
    engine::AssetBundles::prefetch(languageGroup());
    ButtonLayer::getInstance()->setNextVisible(false, true);
    EffectLayer::getInstance()->removeAllChildren();
    if (withLoading)
        changeBehindCurtain();
    else
        changeAtOnce();
}

void ScreenManager::saveMadeUpFace() {
    Node* screen = MainLayer::getInstance()->getUINode();
    if (!screen) return;
    screen->runAction(engine::Sequence::create({
        engine::Delay::create(FACE_SAVE_DELAY),
        engine::CallBack::create([] {
            auto* makeup = dynamic_cast<QIRAGAMEHuaZhuangView*>(MainLayer::getInstance()->getUINode());
            if (!makeup) return;
            // The curtain stays out of the picture, and so do the lids of a blink: the face is
            // shown with its eyes open on every later screen.
            Node* curtain = EffectLayer::getInstance()->getChildByName(CURTAIN_NAME);
            if (curtain) curtain->setVisible(false);
            Node* lids = GameHelper::getChildFromNodeByName(makeup, CLOSED_EYES_NAME);
            const bool blinking = lids && lids->isVisible();
            if (blinking) lids->setVisible(false);
            makeup->onSaveFaceQIRAGAME(0);
            if (blinking) lids->setVisible(true);
            if (curtain) curtain->setVisible(true);
        }),
    }));
}

void ScreenManager::changeAtOnce() {
    stopTyping();
    MainLayer::getInstance()->removeAllChildren();
    BaseView::forgetHitPictures();
    loadingCallBack();
}

void ScreenManager::changeBehindCurtain() {
    LoadingView* curtain = LoadingView::create();
    curtain->setName(CURTAIN_NAME);
    EffectLayer::getInstance()->addChild(curtain, CURTAIN_Z_ORDER);
    curtain->runAction(engine::Sequence::create({
        engine::Delay::create(CURTAIN_COVER_SECONDS),
        engine::CallBack::create([this] { clearBehindCurtain(); }),
        engine::Delay::create(CURTAIN_PURGE_SECONDS),
        engine::CallBack::create([this, curtain] {
            Director::getInstance()->purgeCachedData();
            decodePicturesOf(_curScene);
            buildWhenReady(curtain);
        }),
        engine::Delay::create(CURTAIN_BUILD_SECONDS),
        engine::CallBack::create([this, curtain] {
            curtain->unschedule(BUILD_WHEN_READY_KEY);
            if (_builtAhead) {
                startBuiltScreen();
                return;
            }
            if (screenFilesArrived(_curScene)) {
                loadingCallBack();
                return;
            }
            curtain->stopAllActions();
            openWhenArrived(curtain);
        }),
        engine::Delay::create(CURTAIN_OPEN_SECONDS),
        engine::CallBack::create([curtain] { curtain->onClear(); }),
    }));
}

// On a slow network the next screen's files may still be on their way: the curtain stays
// closed, showing that it is loading, until they have come.
void ScreenManager::openWhenArrived(LoadingView* curtain) {
    curtain->showWaiting(true);
    curtain->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Delay::create(CURTAIN_WAIT_CHECK_SECONDS),
        engine::CallBack::create([this, curtain] {
            if (!screenFilesArrived(_curScene)) return;
            curtain->stopAllActions();
            curtain->showWaiting(false);
            loadingCallBack();
            curtain->runAction(engine::Sequence::create({
                engine::Delay::create(CURTAIN_OPEN_SECONDS),
                engine::CallBack::create([curtain] { curtain->onClear(); }),
            }));
        }),
    })));
}

// The build takes the frame after the one in which the last picture arrived, which has the
// arrivals' own work. A decode still running at the curtain's build moment is waited for
// there, by the build itself.
void ScreenManager::buildWhenReady(LoadingView* curtain) {
    _picturesCame = false;
    curtain->schedule(
        [this, curtain](float) {
            if (!_picturesCame) {
                _picturesCame = !engine::TextureCache::getInstance()->isPrefetching() && screenFilesArrived(_curScene);
                return;
            }
            curtain->unschedule(BUILD_WHEN_READY_KEY);
            buildAhead();
        },
        0, BUILD_WHEN_READY_KEY);
}

void ScreenManager::clearBehindCurtain() {
    stopTyping();
    MainLayer::getInstance()->removeAllChildren();
    UiLayer::getInstance()->removeAllChildren();
    BaseView::forgetHitPictures();
    SoundManager::getInstance()->stopAllEffect();
    // Hands the old screen put up while the curtain was closing.
    HeadManager::removeClickHead();
    HeadManager::removeMoveHead();
    // A language picked on the old screen is taken up once, by the screen built in it: the
    // catalogue is asked for again in that language, and the bar's button shows it.
    LanguageManager* language = LanguageManager::getInstance();
    if (language->getIsXiuGai()) {
        language->setIsXiuGai(false);
        KQAppManager::getInstance()->changeLanguage(language->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE);
        if (KQAppZhuAnNiuView* moreApps = ButtonLayer::getInstance()->getMoreAppsButton()) moreApps->changeLanguage();
    }
}

void ScreenManager::loadingCallBack() {
    playScreenMusic();
    ButtonLayer::getInstance()->changeScene();
    ButtonLayer::getInstance()->setNextWhite();
    if (_curScene == CURRENTSCENE::SCENE_LOGO) {
        MainLayer::getInstance()->addUINode(LogoView::create());
        // The logo's moment decodes the curtain that closes over it.
        engine::TextureCache::getInstance()->prefetch({LoadingView::PICTURE});
        return;
    }
    SDKManager::getInstance()->showBanner();
    addOverlay();
    buildScreenView();
}

// What the child cannot see or hear under the curtain: the bar beneath it, the overlay and the
// screen, built and held.
void ScreenManager::buildAhead() {
    _builtAhead = true;
    const std::vector<Node*> effectsBefore = EffectLayer::getInstance()->getChildren();
    // The bar takes the new screen first, as the build may change its buttons; its next button
    // turns white at the build moment.
    ButtonLayer::getInstance()->changeScene();
    addOverlay();
    addScreenView();
    // The main and overlay layers were emptied behind the curtain: all they hold is the new screen's.
    for (Node* layer : {static_cast<Node*>(MainLayer::getInstance()), static_cast<Node*>(UiLayer::getInstance())})
        for (Node* child : layer->getChildren()) hold(child);
    for (Node* effect : EffectLayer::getInstance()->getChildren())
        if (std::find(effectsBefore.begin(), effectsBefore.end(), effect) == effectsBefore.end()) hold(effect);
}

// What the child hears and sees of the build, at the curtain's build moment.
void ScreenManager::startBuiltScreen() {
    _builtAhead = false;
    playScreenMusic();
    ButtonLayer::getInstance()->setNextWhite();
    if (_curScene == CURRENTSCENE::SCENE_HOME) DataManager::getInstance()->setFirstHome(true);
    SDKManager::getInstance()->showBanner();
    askForInterstitial();
    letGo();
}

void ScreenManager::addOverlay() {
    if (_curScene == CURRENTSCENE::SCENE_HOME) return;
    QIRAGAMEUIView* overlay = QIRAGAMEUIView::create();
    overlay->setName(QIRAGAMEUIView::NODE_NAME);
    UiLayer::getInstance()->addChild(overlay);
}

// A node and all below it, each only if not paused already, so letting go leaves the screen's
// own pauses standing.
void ScreenManager::hold(Node* node) {
    if (!node->isPaused()) {
        node->pause();
        _held.emplace_back(node);
    }
    for (Node* child : node->getChildren()) hold(child);
}

void ScreenManager::letGo() {
    const std::vector<engine::RefPtr<Node>> held = std::move(_held);
    _held.clear();
    for (const engine::RefPtr<Node>& node : held) node->resume();
}

void ScreenManager::playScreenMusic() {
    if (_curScene == CURRENTSCENE::SCENE_LOGO) return;
    SoundManager* sound = SoundManager::getInstance();
    // The first arrival at home since launch continues the music instead of restarting it.
    const bool firstHome = _curScene == CURRENTSCENE::SCENE_HOME && !DataManager::getInstance()->getFirstHome();
    if (!firstHome) sound->stopBgSound();
    sound->playBgSound(BACKGROUND_MUSIC);
}

void ScreenManager::buildScreenView() {
    if (_curScene == CURRENTSCENE::SCENE_HOME) DataManager::getInstance()->setFirstHome(true);
    askForInterstitial();
    addScreenView();
}

void ScreenManager::askForInterstitial() {
    if (_curScene == CURRENTSCENE::SCENE_HUAZHUANG)
        SDKManager::getInstance()->showAmobInterstial();
    else if (_curScene == CURRENTSCENE::SCENE_CHECK)
        showCheckInterstitial();
}

void ScreenManager::addScreenView() {
    switch (_curScene) {
    case CURRENTSCENE::SCENE_HOME: MainLayer::getInstance()->addUINode(HomeView::create()); break;
    case CURRENTSCENE::SCENE_MAP: MainLayer::getInstance()->addUINode(MapView::create()); break;
    case CURRENTSCENE::SCENE_HUAZHUANG:
        MainLayer::getInstance()->addUINode(QIRAGAMEHuaZhuangView::create());
        // The salon levels are left only through the next button, at any moment.
        ButtonLayer::getInstance()->setNextVisible(true, false);
        break;
    case CURRENTSCENE::SCENE_ZHUANGBAN:
        MainLayer::getInstance()->addUINode(QIRAGAMEZhuangBanView::create());
        ButtonLayer::getInstance()->setNextVisible(true, false);
        break;
    case CURRENTSCENE::SCENE_CHECK: MainLayer::getInstance()->addUINode(QIRAGAMECheckView::create()); break;
    case CURRENTSCENE::SCENE_BUTTERFLY: MainLayer::getInstance()->addUINode(QIRAGAMEButterFlyView::create()); break;
    case CURRENTSCENE::SCENE_SHUIQIANG: MainLayer::getInstance()->addUINode(QIRAGAMEShuiQiangView::create()); break;
    case CURRENTSCENE::SCENE_ZHENTOU: MainLayer::getInstance()->addUINode(QIRAGAMEZhenTouView::create()); break;
    case CURRENTSCENE::SCENE_CHI: MainLayer::getInstance()->addUINode(QIRAGAMEChiView::create()); break;
    default: break;
    }
}

// Scaling: the screen manager's names for the framework's fit to the screen.

float ScreenManager::getScreenBigScale(float w, float h) { return ScreenScale::bigScale(w, h); }

float ScreenManager::getScreenSmallScale(float w, float h) { return ScreenScale::smallScale(w, h); }

float ScreenManager::getScreenFullScaleX(float w) { return ScreenScale::fullScaleX(w); }

float ScreenManager::getScreenFullScaleY(float h) { return ScreenScale::fullScaleY(h); }

float ScreenManager::getScreenNodeScaleX(Node* n) { return ScreenScale::nodeScaleX(n); }

float ScreenManager::getScreenNodeScaleY(Node* n) { return ScreenScale::nodeScaleY(n); }

bool ScreenManager::getScreenNodeVisible(Node* n) { return ScreenScale::ancestorsVisible(n); }

} // namespace partysalon
