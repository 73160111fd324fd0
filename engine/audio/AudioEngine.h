// The engine's audio service: one background music and any number of sound effects, played
// through a replaceable back end. Without one set, it opens SDL_mixer on first use and falls back
// to a silent back end when the machine has no audio device. Main thread only.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // SDL_mixer when it opens, otherwise a silent back end.
    static std::unique_ptr<AudioBackend> createDefaultBackend();

    // nullptr goes back to the default back end at the next call.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend();

    // Turns a file name into the path to open, or "" when there is no such file. Names are
    // used as given until a resolver is set.
    using FileResolver = std::function<std::string(const std::string& name)>;
    void setFileResolver(FileResolver resolver);

    // Starts from the beginning even when the same file is already playing. Music that cannot
    // be found or decoded leaves nothing playing.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Without releaseData the decoded music stays loaded for a quick restart.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Paused music does not count as playing.
    bool isBackgroundMusicPlaying();
    // Volumes are clamped to 0..1; a value that is not a number counts as 0.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

    // The effect's id, or 0 when the file cannot be found or played.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id);
    void setEffectsVolume(float volume);
    float getEffectsVolume();

private:
    AudioEngine() = default;
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioBackend> _backend;
    FileResolver _resolver;
};

} // namespace engine
