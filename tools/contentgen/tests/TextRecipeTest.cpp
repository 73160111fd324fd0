/*
 * Feeds JSON recipes to TextRecipe::toPropertyList and checks both outcomes: an accepted recipe is
 * read back with the engine's own parser, so that the values the engine sees are compared and not
 * the bytes written, while a refused one has to throw a RecipeError whose message opens with the
 * place at fault.
 */
#include "contentgen/RecipeJson.h"
#include "contentgen/TextRecipe.h"

#include "engine/data/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using contentgen::TextRecipe;

TEST(TextRecipeTest, WritesTheTextsInOrderAsEntriesTheEngineReads) {
    const engine::Value value =
        engine::PropertyList::parse(TextRecipe::toPropertyList(R"({"6_2": "Bravo & <merci>!", "0_0": "星星\nまだ"})"));
    ASSERT_TRUE(value.isVector());
    const engine::ValueVector& entries = value.asVector();
    ASSERT_EQ(entries.size(), 2u);
    // The recipe gives 6_2 before 0_0, so finding 6_2 first shows that the order of the source is
    // kept and the ids are not sorted.
    EXPECT_EQ(entries[0].asMap().at("id").asString(), "6_2");
    EXPECT_EQ(entries[0].asMap().at("info").asString(), "Bravo & <merci>!");
    EXPECT_EQ(entries[1].asMap().at("id").asString(), "0_0");
    EXPECT_EQ(entries[1].asMap().at("info").asString(), "星星\nまだ");
    EXPECT_EQ(entries[1].asMap().size(), 2u);
}

TEST(TextRecipeTest, RefusesSourcesTheGameCouldNotShow) {
    const struct {
        std::string recipe;
        const char* message;
    } table[] = {
        {R"(["6_1", "x"])", "top: expected an object"},
        {R"({})", "top: no texts"},
        {R"({"": "x"})", "top: an empty text id"},
        {R"({"6_1": "a", "6_1": "b"})", "6_1: the id is given twice"},
        {R"({"6_1": 3})", "6_1: expected a string"},
        {R"({"6_1": ""})", "6_1: an empty text"},
        {"{\"6_1\": \"tab\\there\"}", "6_1: not clean UTF-8 text"},
        {"{\"6_1\": \"\xC3\x28\"}", "6_1: not clean UTF-8 text"},
        {"{\"6_1\": \"\xE0\x80\xAF\"}", "6_1: not clean UTF-8 text"},
        {"{\"6_1\": \"\xED\xA0\x80\"}", "6_1: not clean UTF-8 text"},
        {"{\"6_1\": \"cut \xE6\x98\"}", "6_1: not clean UTF-8 text"},
    };
    for (const auto& row : table) {
        try {
            TextRecipe::toPropertyList(row.recipe);
            ADD_FAILURE() << "accepted " << row.recipe;
        } catch (const contentgen::RecipeError& e) {
            // rfind from position 0 can match at the very start alone: the message may go on after
            // the expected text but has to begin with it.
            EXPECT_EQ(std::string(e.what()).rfind(row.message, 0), 0u) << e.what();
        }
    }
}

} // namespace
