// A silent back end that also writes down every request, in order and with its arguments, so
// tests can check what the game asked of the audio engine. Queries are not recorded.
#pragma once

#include "engine/audio/SilentBackend.h"

#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
    };

    explicit AudioCall(Kind kind_) : kind(kind_) {}

    Kind kind;
    std::string path;
    bool loop = false;        // play calls
    bool releaseData = false; // StopMusic
    float volume = 0.0f;      // volume calls
    unsigned id = 0;          // the id PlayEffect answered, or the id StopEffect was given

    // One line such as "playEffect click.mp3 once -> 3" or "setMusicVolume 0.5".
    std::string describe() const;
};

class RecordingBackend : public SilentBackend {
public:
    const std::vector<AudioCall>& calls() const { return _calls; }
    // calls() as describe() lines, for compact assertions.
    std::vector<std::string> descriptions() const;
    void clear() { _calls.clear(); }

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    void record(AudioCall call) { _calls.push_back(std::move(call)); }

    std::vector<AudioCall> _calls;
};

} // namespace engine
