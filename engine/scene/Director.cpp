/*
 * Holds the one running scene and steps it frame by frame, handing input, timers and actions to
 * managers it creates once and keeps. Scene changes go through runWithScene, also from end and
 * reset, so the retain, enter, exit, clean-up and release steps stay in one place. The renderer is
 * borrowed: it is neither retained nor freed here, so it must stay alive while attached.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/events/EventDispatcher.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {}

void Director::setWinSize(const Size& size) { _winSize = size; }

void Director::setSafeAreaRect(const Rect& rect) {
    _safeArea = rect;
    _safeAreaSet = true;
}

// Until a rectangle is set this follows the window, so a later setWinSize changes it too.
Rect Director::getSafeAreaRect() const { return _safeAreaSet ? _safeArea : Rect(Vec2::ZERO, _winSize); }

void Director::runWithScene(Scene* scene) {
    if (scene == _runningScene) return;
    Scene* previous = _runningScene;
    // The new scene enters before the old one exits, so for a moment both are running, and the old
    // scene's exit hooks already see the new one here.
    _runningScene = scene;
    if (scene) {
        scene->retain();
        scene->onEnter();
    }
    if (previous) {
        previous->onExit();
        previous->cleanup();
        previous->release();
    }
}

void Director::purgeCachedData() {
    TextureCache::getInstance()->removeUnusedTextures();
    FileUtils::getInstance()->purgeCachedEntries();
    for (auto& handler : _purgeHandlers) handler();
}

void Director::addPurgeHandler(std::function<void()> handler) { _purgeHandlers.push_back(std::move(handler)); }

void Director::end() {
    _ended = true;
    runWithScene(nullptr);
}

void Director::mainLoop(float dt) {
    if (_animating && !_ended) {
        _eventDispatcher->dispatchQueuedInput();
        MainThreadQueue::getInstance()->drain();
        _scheduler->update(dt);
        _actionManager->update(dt);
        if (_drawsEveryFrame) drawScene();
        _totalTime += dt;
        ++_totalFrames;
    }
    // Outside the test above, so objects autoreleased while stopped or ended are still let go.
    AutoreleasePool::getInstance()->clear();
}

void Director::drawScene() {
    if (!_renderer || !_runningScene) return;
    _renderer->beginFrame(Color4::BLACK);
    _runningScene->visit(*_renderer, AffineTransform::IDENTITY);
    _renderer->endFrame();
}

void Director::reset() {
    // The scene goes first, and the pool is cleared after it, so that also drops what the exit
    // hooks autoreleased.
    runWithScene(nullptr);
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    AutoreleasePool::getInstance()->clear();
    _winSize = {1080, 1920};
    _safeAreaSet = false;
    _animationInterval = 1.0 / 60;
    _animating = true;
    _ended = false;
    _totalTime = 0;
    _totalFrames = 0;
    _renderer = nullptr;
    _drawsEveryFrame = true;
}

} // namespace engine
