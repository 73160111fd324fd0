// The sound switch, the music, looping and time-limited effects and the interface sounds, heard
// through the recording audio back end; sound files are found through the "sound" search path.
#include "support/FreshLaunch.h"

#include "engine/resources/FileUtils.h"
#include "engine/store/UserDefault.h"
#include "game/stage/SoundManager.h"
#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace partysalon;

namespace {

using testsupport::inFreshProcess;
using Strings = std::vector<std::string>;

SoundManager* sound() { return SoundManager::getInstance(); }

class Sound : public ::testing::Test {
protected:
    // The files have to exist before a test plays them, since a sound whose file is not found is
    // not played. Three bytes are enough, as the back end records calls instead of decoding.
    Sound() : bed({1080, 1920}, resources.path()) {
        mkdir((resources.path() + "sound").c_str(), 0755);
        for (const char* name : {"click_btn.mp3", "doudou.mp3", "daojuchuxian.mp3", "tanchukuang.mp3",
                                 "tanjinkuang.mp3", "bg.mp3", "rain.mp3", "birds.mp3", "jiaoju.mp3"}) {
            std::ofstream(resources.path() + "sound/" + name) << "ID3";
        }
        engine::FileUtils::getInstance()->addSearchPath("sound");
    }

    std::string path(const std::string& name) const { return resources.path() + "sound/" + name; }
    // The recorded calls as text, in order, since the last clear(). Comparing the whole list also
    // catches calls that should not have been made.
    Strings heard() { return bed.audio().descriptions(); }

    // Declared before the bed because members are built in this order and the bed's constructor
    // takes this folder's path.
    testsupport::TempDir resources;
    testsupport::GameTestBed bed;
};

TEST_F(Sound, InterfaceSoundsPlayTheirFilesOnce) {
    const std::vector<std::pair<std::function<void()>, std::string>> sounds = {
        {[] { sound()->playClickTool(); }, "click_btn.mp3"},
        {[] { sound()->playClickToolDouDou(); }, "doudou.mp3"},
        {[] { sound()->playAddTool(); }, "daojuchuxian.mp3"},
        {[] { sound()->playTanChuEffect(); }, "tanchukuang.mp3"},
        {[] { sound()->playTanJinEffect(); }, "tanjinkuang.mp3"},
    };
    for (const auto& [play, file] : sounds) {
        // Each sound is heard alone, so the single recorded call must be its own.
        bed.audio().clear();
        play();
        ASSERT_EQ(bed.audio().calls().size(), 1u) << file;
        EXPECT_EQ(bed.audio().calls()[0].path, path(file));
        EXPECT_FALSE(bed.audio().calls()[0].loop) << file;
    }
}

TEST_F(Sound, AMissingFilePlaysNothing) {
    EXPECT_EQ(sound()->playEffect("nowhere.mp3"), 0u);
    EXPECT_TRUE(heard().empty());
}

TEST_F(Sound, SwitchedOffNoEffectStartsAndTheMusicRunsMuted) {
    sound()->playBgSound("bg.mp3");
    // This loop is the first effect and gets id 1, the number stopped below. The music has no such
    // number.
    sound()->playLoopEffect("rain.mp3");
    bed.audio().clear();

    sound()->stopSound();
    EXPECT_EQ(heard(), (Strings{"stopEffect 1", "stopAllEffects", "setMusicVolume 0"}));

    bed.audio().clear();
    EXPECT_EQ(sound()->playEffect("click_btn.mp3"), 0u);
    EXPECT_EQ(sound()->playTimeEffect("jiaoju.mp3", 0.3f), 0u);
    sound()->playLoopEffect("rain.mp3");
    // With the switch off, the pair used around a video must leave the volume alone; otherwise the
    // second call would bring the music back for a child who turned it off.
    sound()->stopBgSoundAD();
    sound()->playBgSoundAD();
    EXPECT_TRUE(heard().empty());

    // Music is still started while switched off, at volume 0, so that switching on only needs to
    // raise the volume.
    sound()->playBgSound("bg.mp3");
    EXPECT_EQ(heard(), (Strings{"playMusic " + path("bg.mp3") + " loop", "setMusicVolume 0"}));

    // Switching on brings the running music back without starting it again.
    bed.audio().clear();
    sound()->playSound();
    EXPECT_EQ(heard(), (Strings{"setMusicVolume 1"}));
    EXPECT_NE(sound()->playEffect("click_btn.mp3"), 0u);
}

TEST_F(Sound, SwitchSurvivesARestart) {
    inFreshProcess([this] {
        bed.launch();
        EXPECT_TRUE(sound()->getSoundFlag());
        sound()->stopSound();
    });
    inFreshProcess([this] {
        bed.launch();
        // The default given is true, so false can only come from a stored value and not from a
        // missing key.
        EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound_flag", true));
        EXPECT_FALSE(sound()->getSoundFlag());
        // Drops whatever the launch itself played, leaving only the calls made here.
        bed.audio().clear();
        sound()->playBgSound("bg.mp3");
        EXPECT_EQ(sound()->playEffect("click_btn.mp3"), 0u);
        EXPECT_EQ(heard(), (Strings{"playMusic " + path("bg.mp3") + " loop", "setMusicVolume 0"}));
        // Leaves the switch on for the third process, which checks that this direction is stored
        // as well.
        sound()->playSound();
    });
    inFreshProcess([this] {
        bed.launch();
        EXPECT_TRUE(sound()->getSoundFlag());
    });
}

TEST_F(Sound, TimeEffectPlaysAtMostOnceWithinItsPeriod) {
    bed.scene();
    EXPECT_NE(sound()->playTimeEffect("jiaoju.mp3", 1.0f), 0u);
    bed.advance(0.5f);
    EXPECT_EQ(sound()->playTimeEffect("jiaoju.mp3", 1.0f), 0u);
    // The period is shared by every caller, whatever the file.
    EXPECT_EQ(sound()->playTimeEffect("click_btn.mp3", 0.1f), 0u);
    // Together with the 0.5 s before, 1.05 s have passed, just beyond the first period.
    bed.advance(0.55f);
    // The period is over: this one plays and starts the next period, which holds just as well.
    EXPECT_NE(sound()->playTimeEffect("jiaoju.mp3", 1.0f), 0u);
    EXPECT_EQ(sound()->playTimeEffect("click_btn.mp3", 1.0f), 0u);
    bed.advance(1.05f);
    EXPECT_NE(sound()->playTimeEffect("click_btn.mp3", 1.0f), 0u);
    // Six requests were made and three played; the refused ones never reached the back end.
    EXPECT_EQ(bed.effectsPlayed(), (Strings{"jiaoju.mp3", "jiaoju.mp3", "click_btn.mp3"}));
}

TEST_F(Sound, StoppingALoopStopsItsOldestPlayOnly) {
    sound()->playLoopEffect("rain.mp3");  // 1
    sound()->playLoopEffect("birds.mp3"); // 2
    sound()->playLoopEffect("rain.mp3");  // 3
    EXPECT_EQ(
        heard(),
        (Strings{"playEffect " + path("rain.mp3") + " loop -> 1", "playEffect " + path("birds.mp3") + " loop -> 2",
                 "playEffect " + path("rain.mp3") + " loop -> 3"}));
    bed.audio().clear();
    // A name with no running loop is ignored and the other loops go on.
    sound()->stopLoopEffect("thunder.mp3");
    EXPECT_TRUE(heard().empty());
    // Rain runs as 1 and 3. The older one, 1, stops, and 3 goes on until everything is stopped
    // below.
    sound()->stopLoopEffect("rain.mp3");
    EXPECT_EQ(heard(), (Strings{"stopEffect 1"}));

    bed.audio().clear();
    sound()->stopAllEffect();
    // Loops 2 and 3 are stopped by number in the order they began. Loop 1 is missing because its
    // earlier stop also took it off the list.
    EXPECT_EQ(heard(), (Strings{"stopEffect 2", "stopEffect 3", "stopAllEffects"}));
    bed.audio().clear();
    // Stopping everything emptied the list of loops, so there is no old number left to stop twice.
    sound()->stopLoopEffect("rain.mp3");
    EXPECT_TRUE(heard().empty());
}

TEST_F(Sound, MusicIsMutedForAVideoAndBroughtBackAfter) {
    // The switch is on here, so the volume really goes to 0 and back to 1, and the music is
    // neither stopped nor started again.
    sound()->stopBgSoundAD();
    sound()->playBgSoundAD();
    EXPECT_EQ(heard(), (Strings{"setMusicVolume 0", "setMusicVolume 1"}));
}

} // namespace
