// Synthesises a short sound from its recipe: voices of notes (tones, chords, glides, noise
// bursts), each with a volume envelope, mixed to one channel and brought to a set peak (the
// format is in docs/content-contract.md). A malformed recipe is refused whole.
#pragma once

#include <string>
#include <vector>

namespace contentgen {

class SoundRecipe {
public:
    // Longer sounds are refused: placeholder sounds are chimes and short loops.
    static constexpr double MAX_SECONDS = 60;

    struct Sound {
        int sampleRate = 44100;
        // Of the encoded file, in kilobits per second.
        int bitrate = 64;
        // Mono, from -1 to 1.
        std::vector<float> samples;
    };

    // Throws RecipeError for a malformed recipe.
    static Sound synthesize(const std::string& recipe);

    SoundRecipe() = delete;
};

} // namespace contentgen
