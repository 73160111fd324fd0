#include "support/GameTestBed.h"

#include "engine/audio/AudioEngine.h"
#include "engine/store/UserDefault.h"

namespace testsupport {

GameTestBed::GameTestBed(engine::Size screen, const std::string& resourceRoot)
    : Headless(screen, resourceRoot), _platform(std::make_shared<engine::RecordingPlatformBridge>()) {
    auto audio = std::make_unique<engine::RecordingBackend>();
    _audio = audio.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(audio));
    engine::PlatformBridge::setCurrent(_platform);
    engine::UserDefault::setStorePath(writablePath());
}

GameTestBed::~GameTestBed() {
    engine::UserDefault::getInstance()->close();
    engine::PlatformBridge::setCurrent(nullptr);
}

} // namespace testsupport
