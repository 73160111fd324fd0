// Sound through SDL_mixer: music as a streamed Mix_Music, effects as cached decoded chunks on
// mixer channels. Only one can be open at a time, since SDL_mixer's device is process-wide.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // nullptr when SDL has no audio device to open (or another instance holds it).
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override;

    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool isEffectPlaying(unsigned id) const override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override;

private:
    struct Impl;
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
