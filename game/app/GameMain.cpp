#include "game/app/GameMain.h"

#include "game/stage/ADIntervalLayer.h"
#include "game/app/ButtonLayer.h"
#include "game/app/GameSingletons.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/meta/GameJieSuoManager.h"
#include "game/services/KQAppManager.h"
#include "game/services/SDKManager.h"
#include "game/state/LocalManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <cstdlib>
#include <ctime>

namespace partysalon {

using engine::Director;

namespace {

const char* const BANNER_BACKGROUND_NAME = "banner_bg";
const char* const BANNER_BACKGROUND_PICTURE = "hei.png";
const char* const AD_LABEL_NAME = "__ads";
const char* const AD_LABEL_PICTURE = "ads.png";
// The banner background is a 10 x 10 black picture stretched over the banner's strip.
constexpr float BANNER_PICTURE_SCALE = 0.1f;

// A layer already in a scene (launch run again) moves to the new one.
void addLayer(engine::Scene* scene, engine::Node* layer) {
    if (layer->getParent()) layer->removeFromParentAndCleanup(false);
    scene->addChild(layer);
}

} // namespace

void GameMain::onRun() {
    wireGameSeams();
    createGameSingletons();
    GameRandom::seed(long(std::time(nullptr)));
    addSearchPaths();
    runTheScene();
    restoreProgress();
    KQAppManager::getInstance()->onLoadAppHttp();
    createGameLayers();
    addLayers();
    addBannerSprites();
}

void GameMain::addSearchPaths() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath("common");
    files->addSearchPath("sound");
    files->addSearchPath("particle");
}

void GameMain::runTheScene() { Director::getInstance()->runWithScene(engine::Scene::create()); }

// The game state takes its values inside the restore; the sound and lock managers get theirs
// here. Locks are matched by name and number, so a list that changes between versions keeps
// every purchase that still has an entry.
void GameMain::restoreProgress() {
    GameJieSuoManager* locks = GameJieSuoManager::getInstance();
    std::vector<GAMEJIESUO_TYPE> lockList = locks->getLockList();
    std::vector<std::string> lockKeys;
    lockKeys.reserve(lockList.size());
    for (const GAMEJIESUO_TYPE& entry : lockList) lockKeys.push_back(LocalManager::lockKey(entry.name, entry.number));
    const LocalValues saved = LocalManager::readLocal(lockKeys);
    SoundManager::getInstance()->setSoundFlag(saved.soundFlag);
    for (size_t i = 0; i < lockList.size(); ++i) lockList[i].open = saved.lockOpen[i];
    locks->setLockList(std::move(lockList));
}

void GameMain::addLayers() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    addLayer(scene, MainLayer::getInstance());
    addLayer(scene, ButtonLayer::getInstance());
    addLayer(scene, UiLayer::getInstance());
    addLayer(scene, EffectLayer::getInstance());
    addLayer(scene, ADIntervalLayer::getInstance());
}

// Both stay hidden until the platform reports a banner.
void GameMain::addBannerSprites() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    const float width = Director::getInstance()->getWinSize().width;
    const float bannerHeight = float(SDKManager::getInstance()->getBannerHeight());

    engine::Sprite* background = engine::Sprite::create(BANNER_BACKGROUND_PICTURE);
    background->setAnchorPoint({0.5f, 0});
    background->setPosition(width * 0.5f, 0);
    background->setName(BANNER_BACKGROUND_NAME);
    background->setScale(width * BANNER_PICTURE_SCALE, bannerHeight * BANNER_PICTURE_SCALE);
    scene->addChild(background);
    background->setVisible(false);

    engine::Sprite* label = engine::Sprite::create(AD_LABEL_PICTURE);
    label->setAnchorPoint({0.5f, 1.0f});
    label->setPosition(width * 0.5f, bannerHeight);
    scene->addChild(label);
    label->setName(AD_LABEL_NAME);
    label->setVisible(false);
}

} // namespace partysalon
