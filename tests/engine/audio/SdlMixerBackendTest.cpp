/*
 * Runs the SDL mixer back end against real sound files, with no sound card needed. The fixture
 * selects SDL's dummy driver through the environment, opens the mixer and writes two short tones
 * next to a shipped MP3; the tests then start, stop and poll sounds by id. Two tests without the
 * fixture cover a machine whose audio cannot be opened and the probing of the real one. Where
 * silence on the terminal matters, standard error is redirected to a file and read back.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using engine::SdlMixerBackend;
using testsupport::TempDir;

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A mono 16-bit tone of the given length, as a RIFF WAVE file.
void writeTone(const std::string& path, double seconds) {
    // The sizes in the header follow from these two numbers: 0.03 seconds give 661 samples, 1322
    // bytes of data and a RIFF size of 36 + 1322 = 1358.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::string bytes;
    // WAVE numbers are little-endian, so the lowest byte goes first whatever the machine's own
    // order: 22050 is 0x5622 and is written as 22 56 00 00.
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const double wave = std::sin(2.0 * M_PI * 440.0 * i / rate);
        // The step through int16_t keeps negative samples in two's complement, so -6000 becomes
        // 0xE890. Converting a negative double straight to an unsigned type is undefined.
        put(static_cast<uint16_t>(static_cast<int16_t>(6000.0 * wave)), 2);
    }
    writeFile(path, bytes);
}

// Standard error redirected into a file for a scope.
class StderrCapture {
public:
    explicit StderrCapture(std::string path) : _path(std::move(path)) {
        // Text still buffered belongs to the real standard error, so it is flushed before the
        // descriptor changes. Redirecting the descriptor rather than a C++ stream also catches
        // what C libraries print.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string finish() {
        restore();
        return readFile(_path);
    }

private:
    // Called by both finish and the destructor; _saved at -1 makes the second call do nothing. The
    // flush comes first so that buffered text still lands in the file.
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    std::string _path;
    int _saved = -1;
};

// Polls every 5 ms for up to 2000 rounds, about 10 seconds, and returns early once the condition
// holds. The last check decides the result, so a timeout gives false instead of hanging the test.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

TEST(SdlMixerWithoutDevice, DefaultBackEndFallsBackToSilence) {
    // SDL looks at this variable when its audio starts, so it must be set before open is called.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SdlMixerBackend::open(), nullptr);
    auto backend = engine::AudioEngine::createDefaultBackend();
    EXPECT_NE(dynamic_cast<engine::SilentBackend*>(backend.get()), nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlMixerWithoutDevice, ProbingThisMachinesAudioPrintsNothing) {
    unsetenv("SDL_AUDIODRIVER");
    engine::setDiagnosticsEnabled(false);
    TempDir dir;
    StderrCapture capture(dir.file("stderr.txt"));
    auto backend = engine::AudioEngine::createDefaultBackend();
    // The back end is closed while the capture still runs, so anything printed on shutdown counts
    // as well.
    backend.reset();
    EXPECT_EQ(capture.finish(), "");
}

// SDL's dummy driver consumes sound in real time without a sound card.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = SdlMixerBackend::open();
        // A fatal failure here keeps the test body from running, so the tests can use mixer
        // without checking it.
        ASSERT_NE(mixer, nullptr);
        writeTone(shortTone, 0.03);
        writeTone(longTone, 0.5);
    }
    void TearDown() override {
        // Only one mixer can be open at a time, so this one must be closed before the next test's
        // SetUp opens its own.
        mixer.reset();
        unsetenv("SDL_AUDIODRIVER");
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(false);
    }

    // Declared before the paths because members are initialised in order and the paths are built
    // from it.
    TempDir dir;
    const std::string shortTone = dir.file("short.wav");
    const std::string longTone = dir.file("long.wav");
    const std::string mp3 = testsupport::testDataDir() + "sounds/tone.mp3";
    std::unique_ptr<SdlMixerBackend> mixer;
};

TEST_F(SdlMixerBackendTest, OnlyOneMixerOpensAtATime) { EXPECT_EQ(SdlMixerBackend::open(), nullptr); }

TEST_F(SdlMixerBackendTest, LoopingEffectsPlayUntilStopped) {
    for (const std::string& file : {longTone, mp3}) {
        SCOPED_TRACE(file);
        const unsigned id = mixer->playEffect(file, true);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(mixer->isEffectPlaying(id));
        mixer->stopEffect(id);
        EXPECT_FALSE(mixer->isEffectPlaying(id));
    }
}

// The second effect loops, so it cannot end by itself during the test: if it is no longer playing
// at the end, the stale id stopped it.
TEST_F(SdlMixerBackendTest, AFinishedEffectsIdCannotStopTheNextEffectOnItsChannel) {
    const unsigned first = mixer->playEffect(shortTone, false);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitFor([&] { return !mixer->isEffectPlaying(first); }));
    const unsigned second = mixer->playEffect(longTone, true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    mixer->stopEffect(first);
    EXPECT_TRUE(mixer->isEffectPlaying(second));
}

TEST_F(SdlMixerBackendTest, StopAllEffectsEndsEveryEffect) {
    const unsigned rain = mixer->playEffect(longTone, true);
    const unsigned wind = mixer->playEffect(mp3, true);
    // This one does not loop, but half a second is long enough for it to be still playing when it
    // is checked below.
    const unsigned click = mixer->playEffect(longTone, false);
    for (unsigned id : {rain, wind, click}) {
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(mixer->isEffectPlaying(id)) << id;
    }
    mixer->stopAllEffects();
    for (unsigned id : {rain, wind, click}) EXPECT_FALSE(mixer->isEffectPlaying(id)) << id;
}

TEST_F(SdlMixerBackendTest, MusicPlaysPausesResumesAndRestartsFromItsKeptData) {
    ASSERT_TRUE(mixer->playMusic(mp3, true));
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->pauseMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic();
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->stopMusic(false);
    EXPECT_FALSE(mixer->isMusicPlaying());
    // Pausing while nothing plays must leave no pause behind that would hold back the music
    // started next.
    mixer->pauseMusic();
    ASSERT_TRUE(mixer->playMusic(mp3, true));
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->stopMusic(true);
    EXPECT_FALSE(mixer->isMusicPlaying());
}

TEST_F(SdlMixerBackendTest, MusicPlayedOnceEndsByItself) {
    ASSERT_TRUE(mixer->playMusic(shortTone, false));
    EXPECT_TRUE(waitFor([&] { return !mixer->isMusicPlaying(); }));
}

TEST_F(SdlMixerBackendTest, UnreadableFilesGiveNoEffectNoMusicAndADiagnostic) {
    writeFile(dir.file("garbage.mp3"), "this is not sound\n");
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes. As a plain literal the string would end at the first of
    // them, after 5 bytes.
    writeFile(dir.file("garbage.wav"), "RIFF\x10\0\0\0WAVEfmt broken"s);
    writeFile(dir.file("empty.mp3"), "");
    std::vector<std::string> diagnostics;
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&](const std::string& line) { diagnostics.push_back(line); });
    for (const char* name : {"missing.mp3", "garbage.mp3", "garbage.wav", "empty.mp3"}) {
        SCOPED_TRACE(name);
        diagnostics.clear();
        // Good music is started first, so the check below shows that a file that fails to load
        // also ends what was playing before.
        ASSERT_TRUE(mixer->playMusic(mp3, true));
        EXPECT_EQ(mixer->playEffect(dir.file(name), false), 0u);
        EXPECT_FALSE(mixer->playMusic(dir.file(name), true));
        EXPECT_FALSE(mixer->isMusicPlaying());
        // One line from the effect and one from the music; starting the good file adds none.
        EXPECT_EQ(diagnostics.size(), 2u);
    }
}

TEST_F(SdlMixerBackendTest, DamagedFilesPrintNothing) {
    std::string damaged = readFile(mp3);
    // Overwrites up to 400 bytes and leaves the first 300 as they were, so the file still begins
    // like an MP3 and the damage comes later. The size check keeps a shorter file within bounds.
    for (size_t i = 300; i < 700 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 37);
    writeFile(dir.file("damaged.mp3"), damaged);
    writeFile(dir.file("garbage.mp3"), "this is not sound\n");
    engine::setDiagnosticsEnabled(false);
    StderrCapture capture(dir.file("stderr.txt"));
    // The results are not checked, because whether a damaged file plays is left open here; only
    // the printing counts.
    mixer->playEffect(dir.file("damaged.mp3"), false);
    mixer->playEffect(dir.file("garbage.mp3"), false);
    mixer->playMusic(dir.file("garbage.mp3"), true);
    EXPECT_EQ(capture.finish(), "");
}

} // namespace
