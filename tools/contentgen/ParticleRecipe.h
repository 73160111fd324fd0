// Turns a particle description (a JSON object of the particle file's keys, with colours
// optionally written as one [r, g, b, a] array) into the property list the engine reads.
// Unknown keys and values out of range are refused, so a typing mistake stops the build.
#pragma once

#include <string>

namespace contentgen {

class ParticleRecipe {
public:
    // The property list's text; throws RecipeError for a malformed description.
    static std::string toPropertyList(const std::string& recipe);

    ParticleRecipe() = delete;
};

} // namespace contentgen
