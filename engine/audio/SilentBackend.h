// A back end that plays nothing but keeps the state a caller can ask about, used when the
// machine has no audio device. With no clock to run on, a one-shot effect is over at once while
// looping effects and music last until they are stopped.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <set>

namespace engine {

class SilentBackend : public AudioBackend {
public:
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
    bool _musicPlaying = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _lastId = 0;
    std::set<unsigned> _loopingEffects;
};

} // namespace engine
