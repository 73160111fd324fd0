// The test bed of the game: the headless engine bed plus the true edges recorded instead of
// real: the audio device and the platform layer. The store opens in the fresh writable folder.
// Game singletons live for the whole process, as on a device; the bed destroys them when it is
// built and when it goes, so every test starts from nothing, as at a fresh launch, in whatever
// order and process the tests run.
#pragma once

#include "support/HeadlessFixture.h"
#include "support/RecordingBackend.h"
#include "support/RecordingPlatformBridge.h"

#include "game/app/GameSingletons.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class GameTestBed : public Headless {
public:
    explicit GameTestBed(engine::Size screen = {1080, 1920}, const std::string& resourceRoot = "");
    ~GameTestBed();

    // The launch the host makes: the context attributes, then the start routine and the logo.
    void launch();
    // Launch, then let the logo hand over to the home screen and the curtain open.
    void launchToHome();

    engine::RecordingBackend& audio() { return *_audio; }
    engine::RecordingPlatformBridge& platform() { return *_platform; }

    // The file names (without folders) of the sound effects started, in order.
    std::vector<std::string> effectsPlayed() const;
    size_t timesPlayed(const std::string& fileName) const;

private:
    engine::RecordingBackend* _audio; // owned by the audio engine
    std::shared_ptr<engine::RecordingPlatformBridge> _platform;
};

using partysalon::destroyGameSingletons;
using partysalon::restartGameSingletons;

// For a bed whose game another host launches (the desktop session): the game singletons are
// destroyed when it is made and when it goes.
struct FreshGameSingletons {
    FreshGameSingletons() { restartGameSingletons(); }
    ~FreshGameSingletons() { restartGameSingletons(); }
    FreshGameSingletons(const FreshGameSingletons&) = delete;
    FreshGameSingletons& operator=(const FreshGameSingletons&) = delete;
};

// A GoogleTest fixture holding a GameTestBed.
class GameTest : public ::testing::Test {
protected:
    GameTestBed bed;
};

} // namespace testsupport
