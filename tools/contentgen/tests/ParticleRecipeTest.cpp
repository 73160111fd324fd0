/*
 * Checks the particle conversion from both ends. Good recipes go through the engine's own
 * property-list parser, so the test covers what the game would read and not the exact XML. Bad
 * recipes must throw with a message that names the offending field.
 */
#include "contentgen/ParticleRecipe.h"
#include "contentgen/RecipeJson.h"

#include "engine/data/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using contentgen::ParticleRecipe;

TEST(ParticleRecipeTest, WritesAPropertyListTheEngineReads) {
    // The four-element colour is shorthand for four separate keys, while a single channel such as
    // finishColorAlpha may also be given directly. The ampersand in the file name must be escaped
    // on writing to survive the parse.
    const engine::Value value = engine::PropertyList::parse(ParticleRecipe::toPropertyList(R"({
        "maxParticles": 40, "duration": -1, "particleLifespan": 1.5, "angle": 90, "emitterType": 0,
        "startColor": [1, 0.5, 0.25, 1], "finishColorAlpha": 0, "textureFileName": "particle/a&b.png"})"));
    ASSERT_TRUE(value.isMap());
    const engine::ValueMap& map = value.asMap();
    EXPECT_TRUE(map.at("maxParticles").isInteger());
    EXPECT_EQ(map.at("maxParticles").asInt(), 40);
    EXPECT_DOUBLE_EQ(map.at("duration").asDouble(), -1);
    EXPECT_DOUBLE_EQ(map.at("particleLifespan").asDouble(), 1.5);
    EXPECT_DOUBLE_EQ(map.at("startColorRed").asDouble(), 1);
    EXPECT_DOUBLE_EQ(map.at("startColorGreen").asDouble(), 0.5);
    EXPECT_DOUBLE_EQ(map.at("startColorBlue").asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(map.at("startColorAlpha").asDouble(), 1);
    EXPECT_DOUBLE_EQ(map.at("finishColorAlpha").asDouble(), 0);
    EXPECT_EQ(map.at("textureFileName").asString(), "particle/a&b.png");
    // Six plain keys and the single alpha make seven, and the expanded start colour adds four.
    // Nothing else may be added, such as defaults for absent keys.
    EXPECT_EQ(map.size(), 11u);
}

TEST(ParticleRecipeTest, RefusesUnknownKeysAndValuesOutOfRange) {
    // Each message is a fragment to be found within the full error, so wording around it can
    // change. The row with both startColor and startColorRed shows that duplicates are detected
    // after the shorthand is expanded.
    const struct {
        const char* recipe;
        const char* message;
    } table[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"duration": 1})", "missing \"maxParticles\""},
        {R"({"maxParticle": 10, "maxParticles": 10})", "unknown particle key \"maxParticle\""},
        {R"({"maxParticles": 0})", "maxParticles: integer 0 out of range"},
        {R"({"maxParticles": 10.5})", "maxParticles: expected an integer"},
        {R"({"maxParticles": 10, "emitterType": 2})", "emitterType: integer 2 out of range"},
        {R"({"maxParticles": 10, "startColor": [1, 1, 1]})", "startColor: expected 4 elements"},
        {R"({"maxParticles": 10, "startColor": [1, 1, 1, 2]})", "startColor[3]: number 2 out of range"},
        {R"({"maxParticles": 10, "startColor": [1, 1, 1, 1], "startColorRed": 1})", "\"startColorRed\" is given twice"},
        {R"({"maxParticles": 10, "textureFileName": 3})", "textureFileName: expected a string"},
    };
    for (const auto& row : table) {
        // This text stays if nothing is thrown, so a wrongly accepted recipe fails with a readable
        // message.
        std::string message = "(accepted)";
        try {
            ParticleRecipe::toPropertyList(row.recipe);
        } catch (const contentgen::RecipeError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(row.message), std::string::npos) << row.recipe << "\nmessage: " << message;
    }
}

} // namespace
