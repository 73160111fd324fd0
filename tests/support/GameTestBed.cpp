/*
 * Builds a game on the headless engine, with recorders in place of the audio device and the
 * platform layer. The base constructor runs first, so the writable folder is ready when the store
 * path is set to it. A launch runs the start routine, and the effect queries read the audio
 * recorder's call log.
 */
#include "support/GameTestBed.h"

#include "game/app/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/store/UserDefault.h"

#include <algorithm>
#include <filesystem>

using namespace partysalon;

namespace testsupport {

GameTestBed::GameTestBed(engine::Size screen, const std::string& resourceRoot)
    : Headless(screen, resourceRoot), _platform(std::make_shared<engine::RecordingPlatformBridge>()) {
    restartGameSingletons();
    auto audio = std::make_unique<engine::RecordingBackend>();
    // Taken before the move below, which leaves `audio` empty.
    _audio = audio.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(audio));
    engine::PlatformBridge::setCurrent(_platform);
    engine::UserDefault::setStorePath(writablePath());
}

// Runs ahead of the base destructor, so the store is closed before its folder goes.
GameTestBed::~GameTestBed() {
    restartGameSingletons();
    engine::UserDefault::getInstance()->close();
    engine::PlatformBridge::setCurrent(nullptr);
}

void GameTestBed::launch() {
    AppDelegate app;
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
}

void GameTestBed::launchToHome() {
    launch();
    advance(4.0f);
}

std::vector<std::string> GameTestBed::effectsPlayed() const {
    std::vector<std::string> names;
    for (const engine::AudioCall& call : _audio->calls())
        if (call.kind == engine::AudioCall::Kind::PlayEffect)
            names.push_back(std::filesystem::path(call.path).filename().string());
    return names;
}

// The whole name must match, extension included: "click" does not count "click.mp3".
size_t GameTestBed::timesPlayed(const std::string& fileName) const {
    const std::vector<std::string> names = effectsPlayed();
    return size_t(std::count(names.begin(), names.end(), fileName));
}

} // namespace testsupport
