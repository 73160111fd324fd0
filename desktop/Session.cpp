/*
 * Sets up the engine's shared objects around one game and moves it on frame by frame. The
 * constructor prepares the director, the file paths, the store and the platform bridge; `launch`
 * then creates the game's singletons and starts the delegate, and `step` advances platform and
 * engine by the same fixed time. Input is either queued for the engine or handed to the platform
 * while an ad covers the screen. Since the director and the bridge are global, the destructor
 * detaches what this object lent them.
 */
#include "desktop/Session.h"

#include "desktop/FrameProfile.h"
#include "desktop/PlatformOverlay.h"
#include "desktop/Screen.h"

#include "game/app/AppDelegate.h"
#include "game/app/GameSingletons.h"
#include "game/services/KQADManager.h"
#include "game/services/KQAppManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/audio/SilentBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/state/GameRandom.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace partysalon;

using engine::Director;
using engine::EventDispatcher;

namespace desktop {

namespace {

// One id for all phases, so a move or a release belongs to the touch that began before it.
constexpr int FINGER = 0;
const char* const PICTURES_FOLDER = "pictures";

void queueTouch(EventDispatcher::TouchPhase phase, const engine::Vec2& at) {
    Director::getInstance()->getEventDispatcher()->queueTouch(phase, FINGER, at);
}

} // namespace

Session::Session(Config config) : _config(std::move(config)), _app(std::make_unique<AppDelegate>()) {
    configureDirector();

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(_config.contentDir);
    files->setApplicationName(APPLICATION_NAME);
    if (!_config.dataDir.empty()) files->setWritablePath(_config.dataDir);
    // Read back after the name and the optional override are set, so `_dataDir` holds the folder
    // really in use, and the store and the pictures folder both follow it.
    _dataDir = files->getWritablePath();
    engine::UserDefault::setStorePath(_dataDir);
    if (_config.silent) engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SilentBackend>());

    DesktopPlatform::Config platform;
    platform.screen = _config.screen;
    platform.locale = _config.locale;
    platform.picturesDir = _dataDir + PICTURES_FOLDER;
    platform.automatic = !_config.scripted;
    // The hooks hold a plain pointer to the delegate, which the session owns; it stays the same
    // through a relaunch, so the hooks need no renewal.
    AppDelegate* app = _app.get();
    _platform =
        std::make_shared<DesktopPlatform>(platform,
                                          DesktopPlatform::Hooks{[app] { app->applicationDidEnterBackground(); },
                                                                 [app] { app->applicationWillEnterForeground(); }});
    engine::PlatformBridge::setCurrent(_platform);
    _app->initGLContextAttrs();
}

// Runs before the members are destroyed, so the director lets go of the renderer while the screen
// it came from still exists.
Session::~Session() {
    Director::getInstance()->setRenderer(nullptr);
    engine::PlatformBridge::setCurrent(nullptr);
    engine::UserDefault::getInstance()->close();
}

void Session::configureDirector() {
    Director* director = Director::getInstance();
    director->setWinSize(_config.screen);
    // The notch is taken off the height while the origin stays at 0, as y counts up from the
    // bottom: 1920 high with a `safeTop` of 100 leaves 0 to 1820.
    director->setSafeAreaRect({0, 0, _config.screen.width, _config.screen.height - float(_config.safeTop)});
    // The host draws: every frame in the window, only on request when headless.
    director->setDrawsEveryFrame(false);
}

void Session::attachScreen(std::unique_ptr<Screen> screen) {
    _screen = std::move(screen);
    Director::getInstance()->setRenderer(_screen ? _screen->renderer() : nullptr);
    // Made once and kept when the screen is replaced, because it depends on the platform and not
    // on the screen.
    if (_screen && !_overlay) _overlay = std::make_unique<PlatformOverlay>(*_platform);
}

// The order matters: the singletons must exist before settings are given to one of them, and the
// service must be known before the delegate starts the game. Without a settings file the host is
// passed empty, not as the default in Settings. Seeding comes last, so numbers drawn during launch
// do not shift the sequence a script sees.
void Session::launch() {
    createGameSingletons();
    const Settings& service = _config.settings;
    KQADManager::getInstance()->setSettings(service.fromFile ? service.host : "", service.appCode, service.packageId);
    _app->applicationDidFinishLaunching();
    if (_config.seed) GameRandom::seed(*_config.seed);
}

void Session::relaunch() {
    destroyGameSingletons();
    engine::UserDefault::getInstance()->close();
    Director* director = Director::getInstance();
    // The reset comes before the screen size and renderer are set again, so that the new game
    // starts with both in place.
    director->reset();
    configureDirector();
    director->setRenderer(_screen ? _screen->renderer() : nullptr);
    // A finger still down belonged to the old game; clearing this keeps its release from reaching
    // the new one as an end without a beginning.
    _fingerInGame = false;
    _app->initGLContextAttrs();
    launch();
}

// A script plays in virtual time, faster than any network: the frame after a request to the
// maker's service waits for its answer, so a script sees the same catalogue on every run. The
// bound keeps a silent service from holding the script for longer than the client's own timeout.
void Session::awaitServiceAnswer() {
    const KQAppManager* apps = KQAppManager::getInstance();
    engine::MainThreadQueue* queue = engine::MainThreadQueue::getInstance();
    const auto giveUp = std::chrono::steady_clock::now() + SERVICE_WAIT;
    // Work already waiting in the main thread's queue ends the wait too, since holding back the
    // frame would only delay it.
    while ((!apps->isLoadAnswered() || apps->isDownloading()) && queue->pending() == 0 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Pictures decoded and saved on the workers all arrive in the frame step after they were asked for.
    const engine::ImageDecoder* pictures = engine::ImageDecoder::getInstance();
    // Shares the deadline of the loop above: if the service took 4 of the 10 seconds, the pictures
    // have 6 left.
    while (pictures->isBusy() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The wait comes before the profile starts, so time spent on the service is not counted in the
// frame.
void Session::step() {
    if (_config.scripted) awaitServiceAnswer();
    if (_profile) _profile->stepBegins(*this);
    _platform->update(FRAME_SECONDS);
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    if (_profile) _profile->stepEnded(*this);
    if (_frameHook) _frameHook();
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1, and 0.008 s is 0.
int Session::framesFor(float seconds) { return int(std::lround(seconds / FRAME_SECONDS)); }

// A click on the ad does not set `_fingerInGame`, so the moves and the release that follow it are
// dropped as well.
void Session::fingerDown(const engine::Vec2& at) {
    if (_platform->coversScreen()) {
        _platform->click(at);
        return;
    }
    _fingerInGame = true;
    queueTouch(EventDispatcher::TouchPhase::BEGAN, at);
}

void Session::fingerMove(const engine::Vec2& to) {
    if (_fingerInGame) queueTouch(EventDispatcher::TouchPhase::MOVED, to);
}

// A finger that went down in the game comes up in the game, even over an ad that opened meanwhile.
void Session::fingerUp(const engine::Vec2& at) {
    if (!_fingerInGame) return;
    _fingerInGame = false;
    queueTouch(EventDispatcher::TouchPhase::ENDED, at);
}

void Session::backKey(bool pressed) {
    if (_platform->coversScreen()) return;
    Director::getInstance()->getEventDispatcher()->queueKey(engine::KeyCode::BACK, pressed);
}

bool Session::drawFrame() {
    if (!_screen) return false;
    _screen->drawFrame(Director::getInstance()->getRunningScene(), _overlay ? _overlay->refresh() : nullptr);
    return true;
}

bool Session::saveFrame(const std::string& path, std::string& error) {
    if (!_screen) {
        error = "nothing to draw with (no OpenGL renderer)";
        return false;
    }
    engine::Image* frame =
        _screen->drawPicture(Director::getInstance()->getRunningScene(), _overlay ? _overlay->refresh() : nullptr);
    // A picture that could not be drawn and one that could not be saved give the same message.
    if (!frame || !frame->saveToFile(path, false, engine::Image::PngCompression::FAST)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace desktop
