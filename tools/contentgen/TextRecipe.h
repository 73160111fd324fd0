// Turns a language's text source (a JSON object from text id to text, in the order to keep)
// into the property list the game reads: an array of dictionaries with "id" and "info".
// Empty ids or texts, an id given twice and text that is not clean UTF-8 stop the build.
#pragma once

#include <string>

namespace contentgen {

class TextRecipe {
public:
    // The property list's text; throws RecipeError for a malformed source.
    static std::string toPropertyList(const std::string& recipe);

    TextRecipe() = delete;
};

} // namespace contentgen
