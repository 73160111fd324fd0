/*
 * Checks what the audio engine passes on to its back end, without making a sound. The fixture puts
 * a recording back end into the shared engine, and each test makes requests through the engine and
 * then compares the calls the recorder noted, together with what the engine itself reports.
 * Because the engine is one instance shared between tests, its back end, file resolver, log sink
 * and diagnostics switch are set back after each test.
 */
#include "support/RecordingBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AudioEngine;
using engine::RecordingBackend;
using Lines = std::vector<std::string>;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move, which leaves the local pointer empty. The engine owns the
        // recorder from then on, so this plain pointer is for use only until TearDown takes the
        // back end away.
        recorder = backend.get();
        audio->setBackend(std::move(backend));
        audio->setFileResolver(nullptr);
    }
    void TearDown() override {
        audio->setFileResolver(nullptr);
        audio->setBackend(nullptr);
        // The sink set by captureDiagnostics holds this fixture's address, so it has to go before
        // the fixture does.
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }

    void captureDiagnostics() {
        engine::setDiagnosticsEnabled(true);
        engine::setLogSink([this](const std::string& line) { diagnostics.push_back(line); });
    }

    AudioEngine* audio = AudioEngine::getInstance();
    RecordingBackend* recorder = nullptr;
    Lines diagnostics;
};

// Leaving out the second argument means looping for music, a single play for effects and keeping
// the data when music stops, as the expected lines show.
TEST_F(AudioEngineTest, RequestsReachTheBackEndInOrderWithTheirArguments) {
    audio->playBackgroundMusic("bg.mp3");
    const unsigned click = audio->playEffect("click.mp3");
    const unsigned rain = audio->playEffect("rain.mp3", true);
    audio->stopEffect(rain);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic("jingle.mp3", false);
    audio->stopBackgroundMusic(true);
    audio->stopAllEffects();

    EXPECT_NE(click, rain);
    EXPECT_EQ(recorder->descriptions(),
              (Lines{
                  "playMusic bg.mp3 loop",
                  "playEffect click.mp3 once -> " + std::to_string(click),
                  "playEffect rain.mp3 loop -> " + std::to_string(rain),
                  "stopEffect " + std::to_string(rain),
                  "pauseMusic",
                  "resumeMusic",
                  "stopMusic keep",
                  "playMusic jingle.mp3 once",
                  "stopMusic release",
                  "stopAllEffects",
              }));
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float asked;
        float applied;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f},          {0.25f, 0.25f}, {1.0f, 1.0f},
                 {3.0f, 1.0f},  {std::nanf(""), 0.0f}, {inf, 1.0f},    {-inf, 0.0f}};
    // NaN must come out as 0, which a clamp built on plain comparisons can miss. The expected
    // values are exactly representable as floats, so they are compared without a tolerance.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Clearing in each round keeps the music call at index 0 and the effects call at index 1.
        recorder->clear();
        audio->setBackgroundMusicVolume(c.asked);
        audio->setEffectsVolume(c.asked);
        ASSERT_EQ(recorder->calls().size(), 2u);
        EXPECT_EQ(recorder->calls()[0].volume, c.applied);
        EXPECT_EQ(recorder->calls()[1].volume, c.applied);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.applied);
        EXPECT_EQ(audio->getEffectsVolume(), c.applied);
    }
}

TEST_F(AudioEngineTest, ResolvedPathsReachTheBackEnd) {
    audio->setFileResolver([](const std::string& name) { return "/pack/sound/" + name; });
    audio->playBackgroundMusic("bg.mp3");
    audio->playEffect("click.mp3");
    ASSERT_EQ(recorder->calls().size(), 2u);
    EXPECT_EQ(recorder->calls()[0].path, "/pack/sound/bg.mp3");
    EXPECT_EQ(recorder->calls()[1].path, "/pack/sound/click.mp3");
}

TEST_F(AudioEngineTest, AnEffectThatCannotBeFoundGetsIdZeroAndADiagnostic) {
    audio->setFileResolver([](const std::string&) { return std::string(); });
    captureDiagnostics();
    EXPECT_EQ(audio->playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("", true), 0u);
    EXPECT_TRUE(recorder->calls().empty());
    // One line for each failed request, so the empty name is reported too.
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_NE(diagnostics[0].find("missing.mp3"), std::string::npos);
}

TEST_F(AudioEngineTest, MusicThatCannotBeFoundLeavesNothingPlaying) {
    audio->setFileResolver([](const std::string& name) { return name == "bg.mp3" ? "/pack/bg.mp3" : ""; });
    captureDiagnostics();
    audio->playBackgroundMusic("bg.mp3");
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("missing.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The failed request reaches the back end as a stop, not as a play with an empty path, so the
    // old tune does not run on under the wrong scene.
    EXPECT_EQ(recorder->descriptions(), (Lines{"playMusic /pack/bg.mp3 loop", "stopMusic keep"}));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find("missing.mp3"), std::string::npos);
}

} // namespace
