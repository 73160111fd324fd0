/*
 * Plays music and effects through SDL_mixer and keeps what the library does not: loaded chunks by
 * path, the current music's path, the volumes as floats and the effect id of each channel. open()
 * sets up SDL audio, the decoder and the device in that order, and the destructor takes them down
 * in reverse. Effects are loaded on first use and stay in memory until the back end is destroyed.
 * Callers hold ids and not channel numbers, because a channel is reused as soon as its effect
 * ends.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/audio/QuietStderr.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Enough for every looping effect of a screen plus a burst of taps.
constexpr int kChannels = 32;

// Set by open() and cleared by the destructor, it guards the process-wide device against a second
// instance, whose destructor would close it for both.
bool deviceOpen = false;

// Maps 0..1 to SDL_mixer's whole steps from 0 to 128, so 0.5 becomes 64.
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

} // namespace

struct SdlMixerBackend::Impl {
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    std::string musicPath;
    // The id of the effect last started on each channel; the channel still plays it while
    // Mix_Playing says so, because only this back end starts effects.
    std::vector<unsigned> channelIds;
    unsigned lastId = 0;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    int channelOf(unsigned id) const {
        // 0 marks a channel without an id, so searching for it would find an unused channel. An id
        // whose channel has since been given to another effect is no longer in the list and yields
        // -1.
        if (id == 0) return -1;
        for (size_t channel = 0; channel < channelIds.size(); ++channel) {
            if (channelIds[channel] == id) return static_cast<int>(channel);
        }
        return -1;
    }

    void releaseMusic() {
        if (!music) return;
        // Playback stops before the data it reads is freed. Pointer and path are cleared together,
        // so playMusic() never matches a path whose music is gone.
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
        musicPath.clear();
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    if (deviceOpen) {
        diagnostic("audio: the SDL mixer is already open");
        return nullptr;
    }
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        diagnostic("audio: SDL audio unavailable: %s", SDL_GetError());
        return nullptr;
    }
    // Not fatal: without MP3 support, effects and music in other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) diagnostic("audio: no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        diagnostic("audio: no audio device: %s", Mix_GetError());
        // Undoes the steps that had succeeded, so a failed open() leaves SDL audio as it found it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const int channels = Mix_AllocateChannels(kChannels);
    auto impl = std::make_unique<Impl>();
    // Sized by the number of channels really allocated, which may be lower than requested.
    impl->channelIds.assign(static_cast<size_t>(channels > 0 ? channels : 0), 0);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    deviceOpen = true;
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels are halted first because they read from the chunks freed below, and the chunks and
    // music are freed while the mixer is still open.
    Mix_HaltChannel(-1);
    _impl->releaseMusic();
    for (auto& entry : _impl->chunks) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

bool SdlMixerBackend::playMusic(const std::string& path, bool loop) {
    // Music with the same path stays loaded and is only started again from the beginning.
    if (_impl->music && _impl->musicPath != path) _impl->releaseMusic();
    if (!_impl->music) {
        QuietStderr quiet;
        _impl->music = Mix_LoadMUS(path.c_str());
        if (!_impl->music) {
            diagnostic("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        _impl->musicPath = path;
    }
    // For music -1 loops without end and 1 plays once. Mix_PlayChannel counts extra repeats
    // instead, so a single effect passes 0.
    if (Mix_PlayMusic(_impl->music, loop ? -1 : 1) != 0) {
        diagnostic("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    // A new start clears an earlier pause.
    Mix_ResumeMusic();
    return true;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) _impl->releaseMusic();
}

void SdlMixerBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlMixerBackend::resumeMusic() { Mix_ResumeMusic(); }

bool SdlMixerBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

void SdlMixerBackend::setMusicVolume(float volume) {
    _impl->musicVolume = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

float SdlMixerBackend::musicVolume() const { return _impl->musicVolume; }

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop) {
    // A reference into the map: a new path gets a null entry, which the load below fills in. If
    // loading fails the entry is erased, so the next call tries again and no null chunk stays
    // cached.
    Mix_Chunk*& chunk = _impl->chunks[path];
    if (!chunk) {
        QuietStderr quiet;
        chunk = Mix_LoadWAV(path.c_str());
    }
    if (!chunk) {
        diagnostic("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        _impl->chunks.erase(path);
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Channel -1 means that all are busy. A channel beyond the id list could not be stopped by id
    // later, so it is halted at once.
    if (channel < 0 || static_cast<size_t>(channel) >= _impl->channelIds.size()) {
        if (channel >= 0) Mix_HaltChannel(channel);
        diagnostic("audio: no free channel for %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // Skips 0 when the counter wraps, since 0 reports a failure.
    if (++_impl->lastId == 0) ++_impl->lastId;
    _impl->channelIds[static_cast<size_t>(channel)] = _impl->lastId;
    return _impl->lastId;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    const int channel = _impl->channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _impl->channelIds[static_cast<size_t>(channel)] = 0;
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (unsigned& id : _impl->channelIds) id = 0;
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    const int channel = _impl->channelOf(id);
    // The id stays in the list after an effect ends by itself, so the mixer has to be asked as
    // well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    _impl->effectsVolume = volume;
    Mix_Volume(-1, mixerVolume(volume));
}

float SdlMixerBackend::effectsVolume() const { return _impl->effectsVolume; }

} // namespace engine
