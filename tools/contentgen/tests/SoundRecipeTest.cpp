/*
 * Tests sound synthesis and MP3 encoding by measuring the samples and bytes they return. Pitch is
 * judged by counting zero crossings, loudness by peak or root mean square, and timing by the
 * number of samples. Tolerances are narrow enough to tell notes, envelopes and filter sweeps apart
 * without fixing exact waveforms. Noise and encoding are also run twice, since equal input must
 * give equal output.
 */
#include "contentgen/Mp3Encoder.h"
#include "contentgen/RecipeJson.h"
#include "contentgen/SoundRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using contentgen::RecipeError;
using contentgen::SoundRecipe;

// Returns the error's text, or a marker that no row expects if the recipe is accepted.
std::string refusal(const std::string& recipe) {
    try {
        SoundRecipe::synthesize(recipe);
    } catch (const RecipeError& e) {
        return e.what();
    }
    return "(accepted)";
}

// Any extra members go before the voices, so they must end with a comma.
std::string withVoice(const std::string& voice, const std::string& extra = "") {
    return "{" + extra + R"("voices": [)" + voice + "]}";
}

TEST(SoundRecipeTest, RefusesMalformedRecipesNamingTheField) {
    // A row that fails on a later rule is valid up to that point. The 61-beat note, for instance,
    // is well formed and is refused only for its total length, as a beat lasts one second when no
    // tempo is given.
    const struct {
        std::string recipe;
        std::string message;
    } table[] = {
        {R"({"voices": [})", "not JSON"},
        {R"({"voices": []})", "voices: expected 1 … 32 elements, found 0"},
        {withVoice(R"({"notes": [["H5", 1]]})"), "voices[0].notes[0][0]: \"H5\" is not a note"},
        {withVoice(R"({"notes": [["C#", 1]]})"), "voices[0].notes[0][0]: \"C#\" is not a note"},
        {withVoice(R"({"notes": [["C5>", 1]]})"), "voices[0].notes[0][0]: \"\" is not a note"},
        {withVoice(R"({"notes": [["C5", 0]]})"), "voices[0].notes[0][1]: number 0 out of range"},
        {withVoice(R"({"notes": [["C5"]]})"), "voices[0].notes[0]: expected 2 … 3 elements"},
        {withVoice(R"({"wave": "noise", "notes": [["C5", 1]]})"), "a noise voice plays \"x\""},
        {withVoice(R"({"wave": "square", "harmonics": [1, 0.5], "notes": [["C5", 1]]})"),
         "only a sine voice has harmonics"},
        {withVoice(R"({"wave": "organ", "notes": [["C5", 1]]})"), "voices[0].wave: \"sine\""},
        {withVoice(R"({"notes": [["C5", 1]], "envelop": {}})"), "voices[0]: unknown member \"envelop\""},
        {withVoice(R"({"notes": [["C5", 1]], "lowpass": [3000]})"), "voices[0].lowpass: expected 2"},
        {withVoice(R"({"notes": [["C5", 1]], "lowpass": [3000, 10]})"), "voices[0].lowpass[1]: number 10 out of range"},
        {withVoice(R"({"notes": [["C5", 61]]})"), "longer than 60 s"},
        {withVoice(R"({"notes": [["-", 1]]})"), "the sound is silent"},
        {withVoice(R"({"notes": [["C5", 1]]})", R"("bitrate": 65, )"), "bitrate: one of 32"},
        {withVoice(R"({"notes": [["C5", 1]]})", R"("sampleRate": 11025, )"),
         "sampleRate: 22050, 32000, 44100 or 48000"},
    };
    for (const auto& row : table) {
        const std::string message = refusal(row.recipe);
        EXPECT_NE(message.find(row.message), std::string::npos) << "recipe: " << row.recipe << "\nmessage: " << message;
    }
}

// A steady tone crosses zero upwards once per cycle, so the count over a stretch is close to its
// frequency times its seconds. The end is cut to the samples there are.
int risingZeroCrossings(const std::vector<float>& samples, size_t from, size_t to) {
    int count = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++count;
    return count;
}

TEST(SoundRecipeTest, PlaysEachNoteAtItsPitchForItsBeatsAndBringsTheMixToThePeak) {
    // Two beats at 120 per minute: A4 for half a second, then A5; a 0.1 s release after.
    const SoundRecipe::Sound sound = SoundRecipe::synthesize(R"({"sampleRate": 22050, "tempo": 120, "peak": 0.5,
        "voices": [{"envelope": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.1},
                    "notes": [["A4", 1], ["A5", 1]]}]})");
    EXPECT_EQ(sound.sampleRate, 22050);
    // At 120 beats per minute a beat is 0.5 s, so two beats and the 0.1 s release make 1.1 s, or
    // 24,255 samples.
    EXPECT_NEAR(double(sound.samples.size()), 1.1 * 22050, 2);
    // Half a second of A4 at 440 Hz has 220 cycles, and the same time of A5 at 880 Hz has 440.
    EXPECT_NEAR(risingZeroCrossings(sound.samples, 0, 11025), 220, 2);
    EXPECT_NEAR(risingZeroCrossings(sound.samples, 11025, 22050), 440, 2);
    float peak = 0;
    for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5, 1e-4);

    // A glide and a chord: an octave up over the note, three pitches at once.
    const SoundRecipe::Sound glide = SoundRecipe::synthesize(R"({"sampleRate": 22050, "voices": [
        {"envelope": {"decay": 0, "sustain": 1}, "notes": [["A4>A5", 1], ["A4+C#5+E5", 1]]}]})");
    const int early = risingZeroCrossings(glide.samples, 0, 2205),
              late = risingZeroCrossings(glide.samples, 19845, 22050);
    // Each window is a tenth of a second, where a steady A4 gives 44 cycles and an A5 gives 88.
    // The pitch is already moving inside the window, by about a twentieth of an octave on average,
    // hence the factors near 1.04 and 0.96.
    EXPECT_NEAR(early, 44 * 1.04, 3);
    EXPECT_NEAR(late, 88 * 0.96, 3);
    std::vector<float> chord(glide.samples.begin() + 22050, glide.samples.begin() + 44100);
    // The chord fills the second beat. A4 alone would cross 440 times in that second, so a higher
    // count shows that the upper notes sound too.
    EXPECT_GT(risingZeroCrossings(chord, 0, chord.size()), 440);
}

TEST(SoundRecipeTest, ALoopEndsOnItsLastBeatAndCarriesTheReleaseToItsStart) {
    // A rest, then a note up to the end: only the wrapped release can sound at the start.
    const SoundRecipe::Sound sound = SoundRecipe::synthesize(R"({"sampleRate": 22050, "loop": true,
        "voices": [{"envelope": {"release": 0.3}, "notes": [["-", 1], ["C5", 1]]}]})");
    // Two beats of one second at 22,050 samples each, with no release tail added, so the loop
    // repeats on the beat.
    ASSERT_EQ(sound.samples.size(), 44100u);
    float start = 0, middle = 0;
    for (size_t i = 0; i < 2205; ++i) start = std::max(start, std::fabs(sound.samples[i]));
    // The wrapped release lasts 0.3 s, or 6,615 samples. This window opens after it has ended and
    // closes before the note begins at 22,050, so the rest must be exactly silent.
    for (size_t i = 11025; i < 20000; ++i) middle = std::max(middle, std::fabs(sound.samples[i]));
    EXPECT_GT(start, 0.05f);
    EXPECT_EQ(middle, 0.0f);
}

TEST(SoundRecipeTest, NoiseBurstsAreTheSameOnEveryRun) {
    const std::string recipe = withVoice(R"({"wave": "noise", "lowpass": 2000, "seed": 7,
        "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0, "release": 0.05}, "notes": [["x", 0.2]]})");
    const SoundRecipe::Sound first = SoundRecipe::synthesize(recipe);
    // Compared sample for sample with no tolerance, as the noise must depend on the recipe alone.
    EXPECT_EQ(first.samples, SoundRecipe::synthesize(recipe).samples);
    EXPECT_NEAR(double(first.samples.size()), 0.25 * 44100, 2);
}

// Root mean square, a measure of loudness that one stray peak hardly moves. The range must not be
// empty and must lie within the samples.
double rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

TEST(SoundRecipeTest, ALowpassPairSweepsTheCutoffOverEachNote) {
    // White noise loses most of its power under a low cutoff, so the loudness follows the sweep.
    for (const bool darkens : {true, false}) {
        // Both directions are tried, so a filter that ignored the order of the pair would fail one
        // of them.
        const std::string cutoff = darkens ? "[8000, 150]" : "[150, 8000]";
        const SoundRecipe::Sound sound = SoundRecipe::synthesize(withVoice(
            R"({"wave": "noise", "lowpass": )" + cutoff +
            R"(, "envelope": {"attack": 0.002, "decay": 0, "sustain": 1, "release": 0}, "notes": [["x", 1]]})"));
        // Guards the reads below, which go up to sample 44,100.
        ASSERT_GE(sound.samples.size(), 44100u);
        // The first and last tenth of the note, where the cutoff is nearest to its two ends. A
        // flat envelope leaves the filter as the only cause of a difference in loudness.
        const double early = rms(sound.samples, 0, 4410), late = rms(sound.samples, 39690, 44100);
        if (darkens)
            EXPECT_GT(early, 3 * late) << cutoff;
        else
            EXPECT_GT(late, 3 * early) << cutoff;
    }
}

TEST(Mp3EncoderTest, WritesConstantBitrateFramesAfterAnInfoFrame) {
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2 * 3.14159265 * 440 * double(i) / 44100));
    const std::vector<uint8_t> mp3 = contentgen::Mp3Encoder::encode(samples, 44100, 64);
    ASSERT_GT(mp3.size(), 4u);
    // MPEG 1 layer III, 64 kbps, 44.1 kHz: 208 or 209 bytes a frame, one second about 8 kB.
    EXPECT_EQ(mp3[0], 0xFF);
    // The lowest bit only tells whether a checksum follows, so it is masked out. The rest
    // completes the frame sync and marks MPEG 1 layer III.
    EXPECT_EQ(mp3[1] & 0xFE, 0xFA);
    // The upper four bits hold the bitrate index, and 5 means 64 kbps for this layer.
    EXPECT_EQ(mp3[2] >> 4, 5);
    // 64,000 bits a second is 8,000 bytes; the three extra frames allow for the info frame and the
    // encoder's padding.
    EXPECT_NEAR(double(mp3.size()), 8000 + 208 * 3, 600);
    const std::string firstFrame(mp3.begin(), mp3.begin() + 208);
    EXPECT_NE(firstFrame.find("Info"), std::string::npos);
    EXPECT_EQ(mp3, contentgen::Mp3Encoder::encode(samples, 44100, 64));
}

} // namespace
