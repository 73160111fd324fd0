/*
 * Puts the sound switch in front of the audio engine: effects are refused while it is off, whereas
 * music is only turned down to zero. Looping effects are also kept in a list of file and engine
 * id, so that they can be stopped by name. stopSound and playSound change the flag, the volume and
 * the saved setting together, and the ad calls touch the volume alone.
 */
#include "game/stage/SoundManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/actions/CallBack.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/state/LocalManager.h"

#include <algorithm>

namespace partysalon {

namespace {

constexpr float FULL_VOLUME = 1.0f;
constexpr float SILENT = 0.0f;

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

} // namespace

namespace {
SoundManager* instance = nullptr;
} // namespace

SoundManager* SoundManager::getInstance() {
    if (!instance) {
        engine::singletonMade("SoundManager");
        instance = new SoundManager();
    }
    return instance;
}

void SoundManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The game names its sounds by bare file name; the search paths find them.
SoundManager::SoundManager() {
    // Set in the constructor, so names can be resolved before the first sound is started through
    // this class.
    audio()->setFileResolver(
        [](const std::string& name) { return engine::FileUtils::getInstance()->fullPathForFilename(name); });
}

unsigned int SoundManager::playEffect(const std::string& file) {
    if (!getSoundFlag()) return 0;
    return audio()->playEffect(file, false);
}

void SoundManager::stopEffect(unsigned int id) {
    // 0 is playEffect's answer for an effect that was not started. With the switch off the call
    // does nothing, as stopSound has already stopped the effects.
    if (id != 0 && getSoundFlag()) audio()->stopEffect(id);
}

void SoundManager::stopAllEffect() {
    // Empties the loop list as well, so no entry is left with the id of a stopped effect.
    stopAllLoopEffect();
    audio()->stopAllEffects();
}

void SoundManager::stopAllLoopEffect() {
    for (const LOOPEFFECT& effect : _loopEffects) audio()->stopEffect(effect.id);
    _loopEffects.clear();
}

void SoundManager::playLoopEffect(std::string file) {
    if (!getSoundFlag()) return;
    // Started before the name is moved into the list, since the move may leave `file` empty.
    const unsigned int id = audio()->playEffect(file, true);
    _loopEffects.push_back(LOOPEFFECT{std::move(file), id});
}

void SoundManager::stopLoopEffect(const std::string& file) {
    // The same file started twice has two entries; one call ends the earlier one and leaves the
    // other playing.
    auto playing = std::find_if(_loopEffects.begin(), _loopEffects.end(),
                                [&file](const LOOPEFFECT& effect) { return effect.file == file; });
    if (playing == _loopEffects.end()) return;
    audio()->stopEffect(playing->id);
    _loopEffects.erase(playing);
}

// The quiet period is timed on the running scene, which the game never replaces. Without a
// scene nothing could end the period, so the effect then plays without one rather than
// falling silent for good.
unsigned int SoundManager::playTimeEffect(const std::string& file, float t) {
    // With t = 2, a call at 0 s plays, one at 1.5 s returns 0 whatever its file, and one after 2 s
    // plays again. The period also runs when the switch is off and nothing was heard.
    if (_timeEffectBusy) return 0;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) {
        _timeEffectBusy = true;
        scene->runAction(engine::Sequence::create(
            {engine::Delay::create(t), engine::CallBack::create([this] { _timeEffectBusy = false; })}));
    }
    return playEffect(file);
}

void SoundManager::playBgSound(const std::string& file) {
    audio()->playBackgroundMusic(file, true);
    // The track is started even with the switch off, so playSound has music to turn up later.
    if (!getSoundFlag()) audio()->setBackgroundMusicVolume(SILENT);
}

void SoundManager::stopBgSound() { audio()->stopBackgroundMusic(false); }

void SoundManager::stopSound() {
    setSoundFlag(false);
    // Works with the flag already off, because stopAllEffect does not look at it, unlike
    // stopEffect.
    stopAllEffect();
    audio()->setBackgroundMusicVolume(SILENT);
    LocalManager::writeLocal_Sound(getSoundFlag());
}

void SoundManager::playSound() {
    setSoundFlag(true);
    audio()->setBackgroundMusicVolume(FULL_VOLUME);
    LocalManager::writeLocal_Sound(getSoundFlag());
}

void SoundManager::stopBgSoundAD() {
    // Only the volume drops; the track runs on under the video. With the switch off it is silent
    // already.
    if (getSoundFlag()) audio()->setBackgroundMusicVolume(SILENT);
}

void SoundManager::playBgSoundAD() {
    // Without this test, the end of a video would bring back music that the player had switched
    // off.
    if (getSoundFlag()) audio()->setBackgroundMusicVolume(FULL_VOLUME);
}

void SoundManager::playClickTool() { playEffect("click_btn.mp3"); }

void SoundManager::playClickToolDouDou() { playEffect("doudou.mp3"); }

void SoundManager::playAddTool() { playEffect("daojuchuxian.mp3"); }

void SoundManager::playTanChuEffect() { playEffect("tanchukuang.mp3"); }

void SoundManager::playTanJinEffect() { playEffect("tanjinkuang.mp3"); }

} // namespace partysalon
