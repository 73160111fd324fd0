/*
 * Checks that the back end without sound still keeps the state a caller can ask for. Music follows
 * play, pause, resume and stop, looping effects stay listed until they are stopped, and volumes
 * are remembered. Each test uses its own instance, so nothing carries over between them.
 */
#include "engine/audio/SilentBackend.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::SilentBackend;

TEST(SilentBackend, MusicStateFollowsPlayPauseResumeAndStop) {
    SilentBackend silent;
    EXPECT_FALSE(silent.isMusicPlaying());
    silent.pauseMusic();
    silent.resumeMusic();
    EXPECT_FALSE(silent.isMusicPlaying()) << "resuming without music starts nothing";
    EXPECT_TRUE(silent.playMusic("bg.mp3", true));
    EXPECT_TRUE(silent.isMusicPlaying());
    silent.pauseMusic();
    EXPECT_FALSE(silent.isMusicPlaying());
    EXPECT_TRUE(silent.playMusic("bg.mp3", true));
    EXPECT_TRUE(silent.isMusicPlaying()) << "a new start ends the pause";
    silent.pauseMusic();
    silent.resumeMusic();
    EXPECT_TRUE(silent.isMusicPlaying());
    silent.stopMusic(false);
    EXPECT_FALSE(silent.isMusicPlaying());
}

TEST(SilentBackend, EffectIdsAreNonZeroAndUnique) {
    SilentBackend silent;
    std::set<unsigned> ids;
    // Alternates looping and single effects, so ids must not repeat across the two kinds. A
    // repeated id would leave the set smaller than 200.
    for (int i = 0; i < 200; ++i) ids.insert(silent.playEffect("click.mp3", i % 2 == 0));
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(ids.count(0), 0u);
}

// With no sound there is no length to wait for, so a single effect counts as finished as soon as
// it is asked about.
TEST(SilentBackend, LoopingEffectsLastUntilStoppedWhileOneShotsEndAtOnce) {
    SilentBackend silent;
    const unsigned once = silent.playEffect("click.mp3", false);
    const unsigned rain = silent.playEffect("rain.mp3", true);
    const unsigned wind = silent.playEffect("wind.mp3", true);
    EXPECT_FALSE(silent.isEffectPlaying(once));
    EXPECT_TRUE(silent.isEffectPlaying(rain));
    silent.stopEffect(rain);
    EXPECT_FALSE(silent.isEffectPlaying(rain));
    EXPECT_TRUE(silent.isEffectPlaying(wind));
    // Started again so that stopAllEffects has two loops to end, one of them a file that was
    // stopped before.
    const unsigned rainAgain = silent.playEffect("rain.mp3", true);
    silent.stopAllEffects();
    EXPECT_FALSE(silent.isEffectPlaying(wind));
    EXPECT_FALSE(silent.isEffectPlaying(rainAgain));
}

TEST(SilentBackend, RemembersVolumes) {
    SilentBackend silent;
    EXPECT_EQ(silent.musicVolume(), 1.0f);
    EXPECT_EQ(silent.effectsVolume(), 1.0f);
    silent.setMusicVolume(0.0f);
    silent.setEffectsVolume(0.5f);
    EXPECT_EQ(silent.musicVolume(), 0.0f);
    EXPECT_EQ(silent.effectsVolume(), 0.5f);
}

} // namespace
