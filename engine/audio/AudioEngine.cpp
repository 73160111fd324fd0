/*
 * Checks and translates what callers pass before it reaches the sound output. File names go
 * through the resolver and volumes through a clamp, then the call is handed to the current back
 * end. That back end is created by the first call that needs one. Volumes and playing state live
 * in the back end, so replacing it replaces them too.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/base/Log.h"

#include <cmath>

namespace engine {
namespace {

float clampVolume(float volume) {
    // NaN needs its own test: every comparison with it is false, so it would pass both limits
    // unchanged.
    if (std::isnan(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    // Created on first use and never deleted, so no destructor of the engine or its back end runs
    // at program exit.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

std::unique_ptr<AudioBackend> AudioEngine::createDefaultBackend() {
    if (auto mixer = SdlMixerBackend::open()) return mixer;
    diagnostic("audio: no audio device, sound stays silent");
    return std::make_unique<SilentBackend>();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { _backend = std::move(backend); }

AudioBackend* AudioEngine::backend() {
    // Also covers the time after setBackend(nullptr), when the pointer is empty again.
    if (!_backend) _backend = createDefaultBackend();
    return _backend.get();
}

void AudioEngine::setFileResolver(FileResolver resolver) { _resolver = std::move(resolver); }

std::string AudioEngine::resolve(const std::string& file) const {
    if (file.empty()) return {};
    return _resolver ? _resolver(file) : file;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    if (path.empty()) {
        diagnostic("audio: music file not found: %s", file.c_str());
        // The earlier music must not play on under a scene that asked for another file. Passing
        // false lets the back end keep its loaded data.
        backend()->stopMusic(false);
        return;
    }
    backend()->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { backend()->stopMusic(releaseData); }

void AudioEngine::pauseBackgroundMusic() { backend()->pauseMusic(); }

void AudioEngine::resumeBackgroundMusic() { backend()->resumeMusic(); }

bool AudioEngine::isBackgroundMusicPlaying() { return backend()->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) { backend()->setMusicVolume(clampVolume(volume)); }

float AudioEngine::getBackgroundMusicVolume() { return backend()->musicVolume(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    if (path.empty()) {
        diagnostic("audio: effect file not found: %s", file.c_str());
        return 0;
    }
    return backend()->playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned id) { backend()->stopEffect(id); }

void AudioEngine::stopAllEffects() { backend()->stopAllEffects(); }

// Id 0 means that no effect was started, so it is answered here without opening a back end.
bool AudioEngine::isEffectPlaying(unsigned id) { return id != 0 && backend()->isEffectPlaying(id); }

void AudioEngine::setEffectsVolume(float volume) { backend()->setEffectsVolume(clampVolume(volume)); }

float AudioEngine::getEffectsVolume() { return backend()->effectsVolume(); }

} // namespace engine
