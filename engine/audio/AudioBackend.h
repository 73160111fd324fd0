// What the audio engine needs from a sound output: one background music stream and any number
// of effects addressed by id. Implementations: SDL_mixer, a silent one for machines without an
// audio device, and a recording one for tests. Paths arrive resolved; volumes arrive in 0..1.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // False when the music cannot be played; the previous music is stopped either way.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // Without releaseData the loaded music stays cached, so playing the same file again is quick.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Paused music does not count as playing.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;

    // A fresh non-zero id, or 0 when the effect cannot be played. An id is never reused while
    // the back end lives, so a stale id cannot stop someone else's effect.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // False once the effect has finished or was stopped.
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

} // namespace engine
