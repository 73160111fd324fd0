/*
 * Each override fills an AudioCall with its arguments, appends it to the shared log and then
 * passes the same arguments to SilentBackend, whose return values stay in force. Playing an effect
 * forwards first, because its entry needs the id that comes back. Entries pile up until clear(),
 * and descriptions() turns them into text in log order.
 */
#include "support/RecordingBackend.h"

#include <cstdio>

namespace engine {

std::string AudioCall::describe() const {
    char volumeText[32];
    // %g drops trailing zeros and keeps six significant digits, so 0.5f gives "0.5", 1.0f gives
    // "1" and 0.1f gives "0.1" despite its inexact binary value.
    std::snprintf(volumeText, sizeof volumeText, "%g", static_cast<double>(volume));
    const char* repeat = loop ? " loop" : " once";
    switch (kind) {
    case Kind::PlayMusic: return "playMusic " + path + repeat;
    case Kind::StopMusic: return releaseData ? "stopMusic release" : "stopMusic keep";
    case Kind::PauseMusic: return "pauseMusic";
    case Kind::ResumeMusic: return "resumeMusic";
    case Kind::SetMusicVolume: return std::string("setMusicVolume ") + volumeText;
    case Kind::PlayEffect: return "playEffect " + path + repeat + " -> " + std::to_string(id);
    case Kind::StopEffect: return "stopEffect " + std::to_string(id);
    case Kind::StopAllEffects: return "stopAllEffects";
    case Kind::SetEffectsVolume: return std::string("setEffectsVolume ") + volumeText;
    }
    // Each enumerator has its own case above, so only a value outside the enum gets here.
    return "?";
}

std::vector<std::string> RecordingBackend::descriptions() const {
    std::vector<std::string> lines;
    lines.reserve(_calls.size());
    for (const AudioCall& call : _calls) lines.push_back(call.describe());
    return lines;
}

// The entry is made before the base class answers, so a request it turns down is logged too; the
// answer itself is not kept.
bool RecordingBackend::playMusic(const std::string& path, bool loop) {
    AudioCall call(AudioCall::Kind::PlayMusic);
    call.path = path;
    call.loop = loop;
    record(call);
    return SilentBackend::playMusic(path, loop);
}

void RecordingBackend::stopMusic(bool releaseData) {
    AudioCall call(AudioCall::Kind::StopMusic);
    call.releaseData = releaseData;
    record(call);
    SilentBackend::stopMusic(releaseData);
}

void RecordingBackend::pauseMusic() {
    record(AudioCall(AudioCall::Kind::PauseMusic));
    SilentBackend::pauseMusic();
}

void RecordingBackend::resumeMusic() {
    record(AudioCall(AudioCall::Kind::ResumeMusic));
    SilentBackend::resumeMusic();
}

void RecordingBackend::setMusicVolume(float volume) {
    AudioCall call(AudioCall::Kind::SetMusicVolume);
    call.volume = volume;
    record(call);
    SilentBackend::setMusicVolume(volume);
}

unsigned RecordingBackend::playEffect(const std::string& path, bool loop) {
    AudioCall call(AudioCall::Kind::PlayEffect);
    call.path = path;
    call.loop = loop;
    // The id must be set before record() copies the call, or the log would show the default 0.
    call.id = SilentBackend::playEffect(path, loop);
    record(call);
    return call.id;
}

void RecordingBackend::stopEffect(unsigned id) {
    AudioCall call(AudioCall::Kind::StopEffect);
    call.id = id;
    record(call);
    SilentBackend::stopEffect(id);
}

void RecordingBackend::stopAllEffects() {
    record(AudioCall(AudioCall::Kind::StopAllEffects));
    SilentBackend::stopAllEffects();
}

void RecordingBackend::setEffectsVolume(float volume) {
    AudioCall call(AudioCall::Kind::SetEffectsVolume);
    call.volume = volume;
    record(call);
    SilentBackend::setEffectsVolume(volume);
}

} // namespace engine
