// Draws a placeholder picture from its recipe, a JSON list of shapes on a canvas (the format is
// in docs/content-contract.md), and encodes it as a PNG. A malformed recipe is refused whole,
// with the path of the offending field, so the build stops instead of shipping a broken picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

class PictureRecipe {
public:
    static constexpr int MAX_SIZE = 4096;

    // The PNG file's bytes; throws RecipeError for a malformed recipe.
    static std::vector<uint8_t> render(const std::string& recipe);

    // Frees the font and drawing caches that the library keeps for the life of the process,
    // so a leak checker sees only real leaks. Call once, after the last render.
    static void releaseCaches();

    PictureRecipe() = delete;
};

} // namespace contentgen
