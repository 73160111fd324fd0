// The test bed of the game: the headless engine bed plus the true edges recorded instead of
// real: the audio device and the platform layer. The store opens in the fresh writable folder.
// Game singletons live for the whole process, as on a device; ctest runs every test in a
// process of its own, so each test starts from a fresh launch.
#pragma once

#include "support/HeadlessFixture.h"
#include "support/RecordingBackend.h"
#include "support/RecordingPlatformBridge.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class GameTestBed : public Headless {
public:
    explicit GameTestBed(engine::Size screen = {1080, 1920}, const std::string& resourceRoot = "");
    ~GameTestBed();

    engine::RecordingBackend& audio() { return *_audio; }
    engine::RecordingPlatformBridge& platform() { return *_platform; }

    // The file names (without folders) of the sound effects started, in order.
    std::vector<std::string> effectsPlayed() const;
    size_t timesPlayed(const std::string& fileName) const;

private:
    engine::RecordingBackend* _audio; // owned by the audio engine
    std::shared_ptr<engine::RecordingPlatformBridge> _platform;
};

// A GoogleTest fixture holding a GameTestBed.
class GameTest : public ::testing::Test {
protected:
    GameTestBed bed;
};

} // namespace testsupport
