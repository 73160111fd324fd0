// Music and sound effects behind the game's one sound switch. While the switch is off no
// effect starts and the music keeps running at volume 0, so switching on resumes it at once.
// Also tracks looping effects by file name and names the five interface sounds.
#pragma once

#include <string>
#include <vector>

namespace partysalon {

struct LOOPEFFECT {
    std::string file;
    unsigned int id = 0;
};

class SoundManager {
public:
    static SoundManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    virtual bool getSoundFlag() const { return SoundFlag; }
    // Only stores the flag; stopSound and playSound do the switching.
    virtual void setSoundFlag(bool value) { SoundFlag = value; }

    // The engine's id of the effect, or 0 when nothing was started.
    unsigned int playEffect(const std::string& file);
    void stopEffect(unsigned int id);
    void stopAllEffect();
    void stopAllLoopEffect();
    void playLoopEffect(std::string file);
    void stopLoopEffect(const std::string& file);
    // Plays at most once within `t` seconds; one quiet period is shared by every caller.
    unsigned int playTimeEffect(const std::string& file, float t);

    void playBgSound(const std::string& file);
    void stopBgSound();

    // The sound switch, saved at once.
    void stopSound();
    void playSound();

    // The music pauses while a rewarded video plays.
    void stopBgSoundAD();
    void playBgSoundAD();

    void playClickTool();
    void playClickToolDouDou();
    void playAddTool();
    void playTanChuEffect();
    void playTanJinEffect();

protected:
    SoundManager();
    virtual ~SoundManager() = default;

private:
    std::vector<LOOPEFFECT> _loopEffects;
    bool _timeEffectBusy = false;
    bool SoundFlag = true;
};

} // namespace partysalon
