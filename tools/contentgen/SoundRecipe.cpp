/*
 * Turns a sound recipe into a single channel of float samples. synthesize reads each voice with
 * readVoice and lets readNotes spread its notes into one flat list of tones, timed in seconds;
 * that also settles how long the mix must be. renderTone then adds each tone into the shared mix,
 * shaped by the voice's wave, low-pass and envelope, and the finished mix is scaled to the wanted
 * peak. Tones point at their voices, so the voices must stay in place from reading to rendering.
 */
#include "SoundRecipe.h"

#include "RecipeJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace contentgen {

namespace {

constexpr double PI = 3.14159265358979323846;
// The shortest attack: a note that starts at full volume clicks.
constexpr double MIN_ATTACK = 0.002;
constexpr size_t MAX_TONES = 10000;

enum class Wave { SINE, TRIANGLE, SQUARE, SAW, NOISE };

struct Envelope {
    double attack = 0.01, decay = 0.1, sustain = 0.8, release = 0.1;

    // While the note is held: up to full volume, then falling toward the sustain level.
    double held(double t) const {
        if (t < attack) return t / attack;
        if (decay <= 0) return sustain;
        // After `decay` seconds exp(-5) leaves under 1% of the drop: with sustain 0.8 the level is
        // then about 0.801.
        return sustain + (1 - sustain) * std::exp(-5 * (t - attack) / decay);
    }
    // At `t` seconds into a note held for `length` seconds; zero once the release is over.
    double at(double t, double length) const {
        if (t < length) return held(t);
        if (release <= 0) return 0;
        const double u = (t - length) / release;
        if (u >= 1) return 0;
        // Fades from the level the note had reached, so one released during its attack does not
        // jump. With attack 0.01 and length 0.005 it starts at 0.5, and halfway through the
        // release it is at 0.5 * 0.25 = 0.125.
        return held(length) * (1 - u) * (1 - u);
    }
};

struct Voice {
    Wave wave = Wave::SINE;
    // Weights of the multiples of the pitch, the pitch itself first; readVoice makes them add up
    // to 1.
    std::vector<double> harmonics{1};
    double volume = 1;
    Envelope envelope;
    // Hz; 0: none. The cutoff moves from `lowpass` to `lowpassTo` over each note, as a glide
    // moves the pitch: a splash darkens, a whoosh opens up.
    double lowpass = 0, lowpassTo = 0;
    uint32_t seed = 1;
};

// One sounding pitch of one note.
struct Tone {
    const Voice* voice;
    double start, length; // seconds
    double from, to;      // Hz; equal unless the note glides
    double volume;
};

double noteFrequency(const Field& where, const std::string& name) {
    // Letter, optional sharp or flat, octave: "A4" is 440 Hz, "C#5", "Bb3".
    static const int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    auto refuse = [&] {
        where.fail("\"" + name + "\" is not a note (like \"C5\", \"F#4\", \"Bb3\") or a number of Hz");
    };
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') refuse();
    int semitone = SEMITONES[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // Exactly one digit must be left. The length is compared first, so "C#" is refused before
    // name[2] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') refuse();
    // Octaves begin at C, which puts A at semitone 9. C5 gives 12 + 0 - 9 = 3 semitones above A4,
    // about 523.25 Hz; Bb3 gives -12 + 10 - 9 = -11, about 233.08 Hz.
    const int fromA4 = (name[i] - '0' - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Keeps empty parts, so "C5+" yields "C5" and "", and noteFrequency refuses the empty name.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

Voice readVoice(const Field& field) {
    field.allowOnly({"wave", "harmonics", "volume", "envelope", "start", "lowpass", "seed", "notes"});
    Voice voice;
    // An absent wave becomes "sine", so the final branch is reached only when the member exists
    // and can be named.
    const std::string wave = field.stringOr("wave", "sine");
    if (wave == "sine")
        voice.wave = Wave::SINE;
    else if (wave == "triangle")
        voice.wave = Wave::TRIANGLE;
    else if (wave == "square")
        voice.wave = Wave::SQUARE;
    else if (wave == "saw")
        voice.wave = Wave::SAW;
    else if (wave == "noise")
        voice.wave = Wave::NOISE;
    else
        field["wave"].fail("\"sine\", \"triangle\", \"square\", \"saw\" or \"noise\", not \"" + wave + "\"");
    if (field.has("harmonics")) {
        if (voice.wave != Wave::SINE) field["harmonics"].fail("only a sine voice has harmonics");
        voice.harmonics.clear();
        double sum = 0;
        for (const Field& h : field["harmonics"].elements(1, 16)) {
            voice.harmonics.push_back(h.number(0, 1));
            sum += voice.harmonics.back();
        }
        if (sum <= 0) field["harmonics"].fail("all harmonics are silent");
        // [1, 0.5, 0.5] becomes [0.5, 0.25, 0.25], which keeps the summed sines within -1 to 1.
        // The check above rules out a zero divisor.
        for (double& h : voice.harmonics) h /= sum;
    }
    voice.volume = field.numberOr("volume", 1, 0, 1);
    if (field.has("envelope")) {
        const Field e = field["envelope"];
        e.allowOnly({"attack", "decay", "sustain", "release"});
        voice.envelope.attack = std::max(MIN_ATTACK, e.numberOr("attack", voice.envelope.attack, 0, 10));
        voice.envelope.decay = e.numberOr("decay", voice.envelope.decay, 0, 10);
        voice.envelope.sustain = e.numberOr("sustain", voice.envelope.sustain, 0, 1);
        voice.envelope.release = e.numberOr("release", voice.envelope.release, 0, 10);
    }
    if (field.has("lowpass")) {
        // A single number sets both ends, so the cutoff stands still. The lower bound keeps 0 free
        // to mean no filter and the ratio in renderTone defined.
        const std::array<double, 2> cutoff = field["lowpass"].numberOrPair(20, 20000);
        voice.lowpass = cutoff[0];
        voice.lowpassTo = cutoff[1];
    }
    if (field.has("seed")) voice.seed = uint32_t(field["seed"].integer(0, 1 << 30));
    return voice;
}

// The tones of one voice's notes, starting `offset` seconds in.
void readNotes(const Field& field, const Voice& voice, double offset, double beat, std::vector<Tone>& tones,
               double& end) {
    double t = offset;
    for (const Field& note : field["notes"].elements(1, MAX_TONES)) {
        const std::vector<Field> parts = note.elements(2, 3);
        // Lengths are in beats. The lower bound keeps the length above zero, which renderTone
        // divides by.
        const double length = parts[1].number(0.001, 10000) * beat;
        const double volume = parts.size() == 3 ? parts[2].number(0, 1) : 1.0;
        const Field& pitch = parts[0];
        std::vector<std::pair<double, double>> pitches; // from, to
        if (pitch.isNumber()) {
            const double hz = pitch.number(20, 20000);
            pitches.emplace_back(hz, hz);
        } else {
            const std::string text = pitch.string();
            if (text == "-") {
                // a rest
            } else if (voice.wave == Wave::NOISE) {
                if (text != "x") pitch.fail("a noise voice plays \"x\" (a burst) or \"-\" (a rest)");
                pitches.emplace_back(0, 0);
            } else if (text.find('>') != std::string::npos) {
                // Tested before '+', so a chord cannot glide: in "C5+E5>C6" the first end is no
                // note name.
                const std::vector<std::string> ends = split(text, '>');
                if (ends.size() != 2) pitch.fail("a glide goes from one note to another, like \"C5>C6\"");
                pitches.emplace_back(noteFrequency(pitch, ends[0]), noteFrequency(pitch, ends[1]));
            } else {
                for (const std::string& name : split(text, '+')) {
                    const double hz = noteFrequency(pitch, name);
                    pitches.emplace_back(hz, hz);
                }
            }
        }
        for (const auto& [from, to] : pitches) {
            if (tones.size() >= MAX_TONES) note.fail("more than " + std::to_string(MAX_TONES) + " tones");
            tones.push_back({&voice, t, length, from, to, volume});
        }
        // A chord moves the time on once, since its tones share start and length; a rest does
        // nothing else.
        t += length;
        if (t > SoundRecipe::MAX_SECONDS)
            note.fail("the sound is longer than " + std::to_string(int(SoundRecipe::MAX_SECONDS)) + " s");
    }
    end = std::max(end, t);
}

// Adds one tone into the mix; samples past the end wrap to the start when looping, so a loop's
// release tails sound at its beginning.
void renderTone(const Tone& tone, int rate, bool loop, std::vector<double>& mix, uint32_t& noise) {
    const Voice& v = *tone.voice;
    const double tail = v.envelope.release;
    const size_t first = size_t(std::llround(tone.start * rate));
    const size_t count = size_t(std::ceil((tone.length + tail) * rate));
    // Share of the gap to the input that the one-pole low-pass closes per sample: about 0.133 for
    // 1000 Hz at 44100. A share of 1 lets the wave through unchanged.
    auto smoothing = [rate](double cutoff) { return 1 - std::exp(-2 * PI * cutoff / rate); };
    const bool sweeps = v.lowpass > 0 && v.lowpassTo != v.lowpass;
    double alpha = v.lowpass > 0 ? smoothing(v.lowpass) : 1;
    double phase = 0, filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double level = v.envelope.at(t, tone.length);
        // Moves by equal ratios: from 4000 to 1000 Hz the cutoff is 2000 halfway. The limit of 1
        // holds the end value through the release.
        if (sweeps) alpha = smoothing(v.lowpass * std::pow(v.lowpassTo / v.lowpass, std::min(t / tone.length, 1.0)));
        double wave = 0;
        if (v.wave == Wave::NOISE) {
            // Unsigned arithmetic wraps, as this generator needs. The state belongs to the caller
            // and runs on from tone to tone, so a later burst does not repeat the first.
            noise = noise * 1664525u + 1013904223u;
            wave = double(noise >> 8) / double(1u << 23) - 1;
        } else {
            const double progress = std::min(t / tone.length, 1.0);
            // Equal ratios here too: C5>C6 passes about 740 Hz halfway, then holds C6 through the
            // release.
            const double hz = tone.from == tone.to ? tone.from : tone.from * std::pow(tone.to / tone.from, progress);
            const double p = phase - std::floor(phase);
            switch (v.wave) {
            case Wave::SINE:
                for (size_t k = 0; k < v.harmonics.size(); ++k)
                    wave += v.harmonics[k] * std::sin(2 * PI * double(k + 1) * p);
                break;
            case Wave::TRIANGLE: wave = 4 * std::fabs(p - 0.5) - 1; break;
            case Wave::SQUARE: wave = p < 0.5 ? 1 : -1; break;
            case Wave::SAW: wave = 2 * p - 1; break;
            case Wave::NOISE: break;
            }
            // Adding up the phase step by step keeps the wave unbroken while the pitch moves;
            // computing it from hz * t would not.
            phase += hz / rate;
        }
        filtered += alpha * (wave - filtered);
        size_t at = first + i;
        if (at >= mix.size()) {
            if (!loop) break;
            // In a mix of 44100 samples, 44200 lands on 100; a tone longer than the loop goes
            // round more than once.
            at %= mix.size();
        }
        mix[at] += filtered * level * tone.volume * v.volume;
    }
}

} // namespace

SoundRecipe::Sound SoundRecipe::synthesize(const std::string& recipe) {
    rapidjson::Document document;
    parseRecipe(recipe, document);
    const Field top(document, "");
    top.allowOnly({"sampleRate", "bitrate", "tempo", "length", "loop", "peak", "voices"});
    Sound sound;
    sound.sampleRate = top.has("sampleRate") ? top["sampleRate"].integer(8000, 48000) : 44100;
    if (sound.sampleRate != 22050 && sound.sampleRate != 44100 && sound.sampleRate != 48000 &&
        sound.sampleRate != 32000)
        top["sampleRate"].fail("22050, 32000, 44100 or 48000");
    sound.bitrate = top.has("bitrate") ? top["bitrate"].integer(32, 192) : 64;
    static const int BITRATES[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192};
    if (std::find(std::begin(BITRATES), std::end(BITRATES), sound.bitrate) == std::end(BITRATES))
        top["bitrate"].fail("one of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192");
    // Seconds per beat: 0.5 at tempo 120. The default of 60 makes beats and seconds the same.
    const double beat = 60.0 / top.numberOr("tempo", 60, 20, 400);
    const bool loop = top.booleanOr("loop", false);
    const double peak = top.numberOr("peak", 0.8, 0.05, 1);

    const std::vector<Field> voiceFields = top["voices"].elements(1, 32);
    std::vector<Voice> voices;
    // Tones keep pointers to these elements, so the vector must not reallocate while it grows.
    voices.reserve(voiceFields.size());
    std::vector<Tone> tones;
    double end = 0, tail = 0;
    for (const Field& field : voiceFields) {
        voices.push_back(readVoice(field));
        const double offset = field.numberOr("start", 0, 0, 10000) * beat;
        readNotes(field, voices.back(), offset, beat, tones, end);
        tail = std::max(tail, voices.back().envelope.release);
    }
    // A loop ends with its last note because renderTone wraps the release; otherwise the longest
    // release of the voices is added.
    double seconds = loop ? end : end + tail;
    if (top.has("length")) seconds = top["length"].number(0.001, 10000) * beat;
    // readNotes checked only the note ends; the tail or "length" can still go past the limit.
    if (seconds > MAX_SECONDS) top.fail("the sound is longer than " + std::to_string(int(MAX_SECONDS)) + " s");

    std::vector<double> mix(std::max<size_t>(1, size_t(std::llround(seconds * sound.sampleRate))), 0.0);
    for (size_t v = 0; v < voices.size(); ++v) {
        // Each voice restarts from its own seed, so its noise does not depend on the other voices.
        uint32_t noise = voices[v].seed;
        for (const Tone& tone : tones)
            if (tone.voice == &voices[v]) renderTone(tone, sound.sampleRate, loop, mix, noise);
    }
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::fabs(s));
    if (loudest < 1e-6) top.fail("the sound is silent");
    // A sound cut short by "length" fades out over 5 ms instead of clicking.
    if (!loop) {
        const size_t fade = std::min(mix.size(), size_t(sound.sampleRate / 200));
        // i = 0 is the last sample, which becomes 0; at 44100 Hz the ramp covers 220 samples.
        for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= double(i) / double(fade);
    }
    sound.samples.reserve(mix.size());
    // Scales by the loudest sample measured before the fade, so volumes in the recipe count only
    // relative to one another.
    for (double s : mix) sound.samples.push_back(float(s * peak / loudest));
    return sound;
}

} // namespace contentgen
