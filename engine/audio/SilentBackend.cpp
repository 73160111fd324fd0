/*
 * Answers every call as if sound worked, so callers need no special case. Music is two flags,
 * where paused is only set while playing, and effects are a set holding the ids of the looping
 * ones.
 */
#include "engine/audio/SilentBackend.h"

namespace engine {

bool SilentBackend::playMusic(const std::string&, bool) {
    _musicPlaying = true;
    // New music starts unpaused, even if the previous one was paused.
    _musicPaused = false;
    return true;
}

void SilentBackend::stopMusic(bool) {
    _musicPlaying = false;
    _musicPaused = false;
}

void SilentBackend::pauseMusic() {
    if (_musicPlaying) _musicPaused = true;
}

void SilentBackend::resumeMusic() { _musicPaused = false; }

bool SilentBackend::isMusicPlaying() const { return _musicPlaying && !_musicPaused; }

void SilentBackend::setMusicVolume(float volume) { _musicVolume = volume; }

float SilentBackend::musicVolume() const { return _musicVolume; }

unsigned SilentBackend::playEffect(const std::string&, bool loop) {
    ++_lastId;
    // 0 would tell the caller that the effect failed.
    if (_lastId == 0) ++_lastId;
    // A one-shot effect gets a valid id that is never stored, so isEffectPlaying() is false for it
    // from the start.
    if (loop) _loopingEffects.insert(_lastId);
    return _lastId;
}

void SilentBackend::stopEffect(unsigned id) { _loopingEffects.erase(id); }

void SilentBackend::stopAllEffects() { _loopingEffects.clear(); }

bool SilentBackend::isEffectPlaying(unsigned id) const { return _loopingEffects.count(id) != 0; }

void SilentBackend::setEffectsVolume(float volume) { _effectsVolume = volume; }

float SilentBackend::effectsVolume() const { return _effectsVolume; }

} // namespace engine
