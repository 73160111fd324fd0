/*
 * Drives the engine's process-wide singletons without a real screen or clock. Building and
 * destroying the bed reset them, so one test's state does not reach the next. In between, touches
 * and keys are queued on the dispatcher and a frame is run, and every frame goes through
 * advance(), which first waits for the picture workers.
 */
#include "support/HeadlessFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace testsupport {

using engine::Director;
using engine::EventDispatcher;

Headless::Headless(engine::Size screen, const std::string& resourceRoot) {
    Director* director = Director::getInstance();
    director->reset();
    director->setWinSize(screen);
    engine::TextureCache::getInstance()->removeAllTextures();
    // Parsed layouts are kept by path; a test must not see another's under a path they share.
    director->purgeCachedData();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    // The roots follow the reset so that it cannot undo them.
    files->setResourceRoot(resourceRoot.empty() ? testDataDir() : resourceRoot);
    files->setWritablePath(_writable.path());
}

// The _writable member is destroyed only after this body, so the folder still exists while the
// workers finish.
Headless::~Headless() {
    // Nothing a test started is left writing into a folder that goes with it.
    engine::ImageDecoder::getInstance()->finishAll();
    Director::getInstance()->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->clear();
}

// A scene the code under test already runs is returned as it is; an empty one is started only when
// there is none.
engine::Scene* Headless::scene() {
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) director->runWithScene(engine::Scene::create());
    return director->getRunningScene();
}

void Headless::setSafeArea(const engine::Rect& rect) { Director::getInstance()->setSafeAreaRect(rect); }

// Rounds to the nearest frame, with a minimum of one: 0.5 s runs 30 frames, 0.02 s is 1.2 frames
// and runs one, and 0 still runs one.
void Headless::advance(float seconds) {
    const int frames = std::max(1, int(std::lround(seconds / FRAME)));
    for (int i = 0; i < frames; ++i) {
        // As in a scripted run: pictures decoded or saved on workers arrive in the frame after they
        // were asked for, whatever the machine's speed.
        engine::ImageDecoder::getInstance()->finishAll();
        Director::getInstance()->mainLoop(FRAME);
    }
}

namespace {
void queue(EventDispatcher::TouchPhase phase, const engine::Vec2& at, int finger) {
    Director::getInstance()->getEventDispatcher()->queueTouch(phase, finger, at);
}
} // namespace

void Headless::touchDown(const engine::Vec2& at, int finger) {
    queue(EventDispatcher::TouchPhase::BEGAN, at, finger);
    frame();
}

void Headless::touchMove(const engine::Vec2& to, int finger) {
    queue(EventDispatcher::TouchPhase::MOVED, to, finger);
    frame();
}

void Headless::touchUp(const engine::Vec2& at, int finger) {
    queue(EventDispatcher::TouchPhase::ENDED, at, finger);
    frame();
}

void Headless::touchCancel(const engine::Vec2& at, int finger) {
    queue(EventDispatcher::TouchPhase::CANCELLED, at, finger);
    frame();
}

// Down and up each run a frame, so a tap lasts two.
void Headless::tap(const engine::Vec2& at, int finger) {
    touchDown(at, finger);
    touchUp(at, finger);
}

// The last move lands exactly on `to`, so the lift adds no distance. Down and up have frames of
// their own: a drag of 0.1 s makes 6 moves and takes 8 frames.
void Headless::drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, int finger) {
    touchDown(from, finger);
    const int frames = std::max(1, int(std::lround(seconds / FRAME)));
    for (int i = 1; i <= frames; ++i) touchMove(from.lerp(to, float(i) / float(frames)), finger);
    touchUp(to, finger);
}

// Press and release are both queued before a single frame runs, unlike a tap.
void Headless::pressBack() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->queueKey(engine::KeyCode::BACK, true);
    events->queueKey(engine::KeyCode::BACK, false);
    frame();
}

} // namespace testsupport
