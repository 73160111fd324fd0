// Draws a placeholder picture from its recipe, a JSON list of shapes on a canvas (the format is
// in docs/content-contract.md), and encodes it as a PNG. A malformed recipe is refused whole,
// with the path of the offending field, so the build stops instead of shipping a broken picture.
// A series is one source for a family of pictures: a base recipe and, per picture, the members
// that differ from it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

class PictureRecipe {
public:
    static constexpr int MAX_SIZE = 4096;

    static constexpr size_t MAX_SERIES = 256;

    // The PNG file's bytes; throws RecipeError for a malformed recipe.
    static std::vector<uint8_t> render(const std::string& recipe);
    // Each picture of a source as (name suffix, PNG bytes): one with the suffix "" for a plain
    // recipe, one per item of a series, in the series' order.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> renderAll(const std::string& source);

    // Frees the font and drawing caches that the library keeps for the life of the process,
    // so a leak checker sees only real leaks. Call once, after the last render.
    static void releaseCaches();

    PictureRecipe() = delete;
};

} // namespace contentgen
