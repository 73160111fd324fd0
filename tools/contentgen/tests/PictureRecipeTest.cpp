/*
 * Tests picture recipes by their results: refused recipes by the text of the error, accepted ones
 * by decoding the PNG and sampling its pixels. Tables hold most cases, so a new one usually needs
 * only a row. The larger tests measure where ink lands for text, whose exact pixels depend on the
 * font, and how a series merges its items over a base.
 */
#include "contentgen/PictureRecipe.h"
#include "contentgen/RecipeJson.h"

#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using contentgen::PictureRecipe;
using contentgen::RecipeError;

// The font library keeps its caches for the life of the process; they are freed when the
// tests end, so the leak checker sees only real leaks.
class ReleaseCaches : public ::testing::Environment {
public:
    // Runs once, after the last test of the whole program, so no test can still be drawing. The
    // test framework owns the registered object and deletes it.
    void TearDown() override { PictureRecipe::releaseCaches(); }
};
::testing::Environment* const releaseCaches = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// Gives the error's text, or a marker that matches no expected message when the recipe is drawn
// without complaint. Only RecipeError is caught, so another kind of exception fails the test by
// itself.
std::string refusal(const std::string& recipe) {
    try {
        PictureRecipe::render(recipe);
    } catch (const RecipeError& e) {
        return e.what();
    }
    return "(accepted)";
}

// Wraps shapes in a 10 by 10 canvas. The extra text goes before the shapes member, so it must be
// whole members with a trailing comma, such as a background or a set of definitions.
std::string onCanvas(const std::string& shapes, const std::string& extra = "") {
    return R"({"size": [10, 10], )" + extra + R"("shapes": [)" + shapes + "]}";
}

TEST(PictureRecipeTest, RefusesMalformedRecipesNamingTheField) {
    // A definition that repeats itself 1000 times. The row that uses it repeats the use 1000 times
    // as well, which asks for 1,000,000 shapes against a limit of 20,000, though neither count is
    // refused alone.
    const std::string bigDef = R"("defs": {"row": {"type": "rect", "at": [0, 0], "size": [1, 1], "fill": "#fff",
                                                     "repeat": {"count": 1000}}}, )";
    std::string deep = R"({"type": "circle", "center": [5, 5], "radius": 1, "fill": "#fff"})";
    // Each pass wraps the previous recipe in one more group, so the circle ends up 40 groups deep,
    // past the limit of 32.
    for (int i = 0; i < 40; ++i) deep = R"({"type": "group", "shapes": [)" + deep + "]}";
    // Every row has one fault, and its message must hold the path to that fault, such as
    // shapes[0].fill.stops[1][0] for the offset of the second gradient stop. A shape reached
    // through a definition is named by its place there, as in defs.a.shapes[0].ref.
    const struct {
        std::string recipe;
        std::string message;
    } table[] = {
        {"{\"size\": [10, 10], ", "not JSON at offset"},
        {R"({"shapes": []})", "top: missing \"size\""},
        {R"({"size": [0, 10], "shapes": []})", "size[0]: integer 0 out of range"},
        {R"({"size": [5000, 10], "shapes": []})", "size[0]: integer 5000 out of range"},
        {R"({"size": [10, 10], "shapes": [], "colour": "#fff"})", "top: unknown member \"colour\""},
        {onCanvas(R"({"type": "blob"})"), "shapes[0].type: unknown shape type \"blob\""},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "radus": 2, "fill": "#fff"})"),
         "shapes[0]: unknown member \"radus\""},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "fill": "#fff"})"), "shapes[0]: missing \"radius\""},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "radius": 2, "fill": "#12"})"),
         "shapes[0].fill: a colour is"},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "radius": 2, "fill": [300, 0, 0]})"),
         "shapes[0].fill[0]: integer 300"},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "radius": 2})"), "shapes[0]: draws nothing"},
        {onCanvas(R"({"type": "line", "points": [[0, 0], [5, 5]], "fill": "#fff"})"),
         "shapes[0].fill: a line has no inside"},
        {onCanvas(R"({"type": "path", "d": "M 0 0 X 3 3", "fill": "#fff"})"),
         "shapes[0].d: unknown path command 'X' at offset 6"},
        {onCanvas(R"({"type": "path", "d": "L 3 3", "fill": "#fff"})"), "shapes[0].d: a path starts with M"},
        {onCanvas(R"({"type": "path", "d": "M 0 0 L 3", "fill": "#fff"})"), "shapes[0].d: expected a number after 'L'"},
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [4, 4],
                      "fill": {"type": "linear", "from": [0, 0], "to": [4, 0], "stops": [[1, "#fff"], [0, "#000"]]}})"),
         "shapes[0].fill.stops[1][0]: stops go from 0 to 1 in order"},
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [4, 4], "fill": {"type": "conic", "stops": []}})"),
         "shapes[0].fill.type: a gradient is \"linear\" or \"radial\""},
        {onCanvas(R"({"type": "use", "ref": "nothing"})"), "shapes[0].ref: no definition named \"nothing\""},
        {onCanvas(R"({"type": "use", "ref": "a"})",
                  R"("defs": {"a": {"type": "group", "shapes": [{"type": "use", "ref": "a"}]}}, )"),
         "defs.a.shapes[0].ref: \"a\" uses itself"},
        {onCanvas(R"({"type": "use", "ref": "row", "repeat": {"count": 1000}})", bigDef), "more than 20000 shapes"},
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [4, 4], "fill": "#fff", "repeat": {"count": 0}})"),
         "shapes[0].repeat.count: integer 0 out of range"},
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [4, 4], "fill": "#fff", "scale": [1, 0]})"),
         "shapes[0].scale: a scale of 0"},
        {onCanvas(R"({"type": "group", "shapes": [], "clip": {"type": "line", "points": [[0, 0], [1, 1]]}})"),
         "shapes[0].clip.type: a clip is a closed shape"},
        {onCanvas(deep), "nested more than 32 deep"},
        // A letter the font lacks would print as an empty box.
        {onCanvas(R"({"type": "text", "text": "a中", "at": [0, 9], "size": 8, "fill": "#fff"})"),
         "shapes[0].text: the font \"DejaVu Sans\" has no letter \"中\""},
    };
    for (const auto& row : table) {
        const std::string message = refusal(row.recipe);
        // A search for a fragment, not an equality test, so rows can leave out the rest of a long
        // message.
        EXPECT_NE(message.find(row.message), std::string::npos) << "recipe: " << row.recipe << "\nmessage: " << message;
    }
}

// One pixel to sample and the colour it must have. Probes sit well inside or outside a shape where
// they can, because edge pixels may be blended.
struct Probe {
    int x, y; // picture pixels, row 0 at the top
    engine::Color4 expected;
};

TEST(PictureRecipeTest, DrawsShapesWhereTheRecipeSays) {
    // Each row pairs inked pixels with empty ones, so a shape that fills too much fails as surely
    // as one that is missing. The bar covers rows 4 and 5 across the canvas, with its centre at
    // (5, 5). Turned by 90 degrees it covers columns 4 and 5, so (5, 1) is red and (1, 5) is
    // empty.
    const engine::Color4 RED{255, 0, 0, 255}, NONE{0, 0, 0, 0}, WHITE{255, 255, 255, 255};
    const struct {
        std::string recipe;
        std::vector<Probe> probes;
    } table[] = {
        // Picture coordinates run from the top left, y down.
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [10, 3], "fill": "#ff0000"})"),
         {{5, 1, RED}, {5, 8, NONE}}},
        {onCanvas(R"({"type": "circle", "center": [5, 5], "radius": 3, "fill": [255, 0, 0]})"),
         {{5, 5, RED}, {0, 0, NONE}, {9, 9, NONE}}},
        // Rotation turns a shape about its own centre: a wide bar becomes a tall one.
        {onCanvas(R"({"type": "rect", "at": [0, 4], "size": [10, 2], "rotate": 90, "fill": "#f00"})"),
         {{5, 1, RED}, {1, 5, NONE}}},
        {onCanvas(R"({"type": "path", "d": "M0 0 L10 0 L0 10 Z", "fill": "#ff0000"})"), {{2, 2, RED}, {8, 8, NONE}}},
        {onCanvas(R"({"type": "polygon", "points": [[10, 10], [10, 0], [0, 10]], "fill": "#ff0000"})"),
         {{2, 2, NONE}, {8, 8, RED}}},
        {onCanvas(
             R"({"type": "rect", "at": [0, 0], "size": [1, 10], "fill": "#ff0000", "repeat": {"count": 3, "translate": [4, 0]}})"),
         {{0, 5, RED}, {4, 5, RED}, {8, 5, RED}, {2, 5, NONE}, {9, 5, NONE}}},
        {onCanvas(R"({"type": "use", "ref": "dot", "translate": [7, 7]})",
                  R"("defs": {"dot": {"type": "circle", "center": [0, 0], "radius": 2, "fill": "#ffffff"}}, )"),
         {{7, 7, WHITE}, {2, 2, NONE}}},
        {onCanvas(R"({"type": "group", "clip": {"type": "rect", "at": [0, 0], "size": [5, 10]},
                      "shapes": [{"type": "rect", "at": [0, 0], "size": [10, 10], "fill": "#ff0000"}]})"),
         {{2, 5, RED}, {7, 5, NONE}}},
        {onCanvas(R"({"type": "rect", "at": [0, 0], "size": [10, 10], "fill": "#ffffff", "opacity": 0.5})"),
         {{5, 5, {255, 255, 255, 128}}}},
        {onCanvas("", R"("background": "#00000080", )"), {{5, 5, {0, 0, 0, 128}}}},
        {onCanvas(
             R"({"type": "rect", "at": [0, 0], "size": [10, 10], "stroke": "#ff0000", "strokeWidth": 2, "lineJoin": "miter"})"),
         {{0, 5, RED}, {5, 5, NONE}}},
    };
    // Positions in the rows can be worked out by hand. Three copies of a one-pixel column moved by
    // 4 land on columns 0, 4 and 8, leaving 2 and 9 empty. A stroke of width 2 straddles the edge,
    // so one pixel of it shows inside the canvas and the middle stays clear.
    for (const auto& row : table) {
        const std::vector<uint8_t> png = PictureRecipe::render(row.recipe);
        engine::Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << row.recipe;
        for (const Probe& p : row.probes) {
            const engine::Color4 got = image.getPixel(p.x, p.y);
            // A tolerance of 2 per channel absorbs rounding. Half opacity is 127.5 out of 255, so
            // 127 and 128 are both good results.
            const bool close = std::abs(got.r - p.expected.r) <= 2 && std::abs(got.g - p.expected.g) <= 2 &&
                std::abs(got.b - p.expected.b) <= 2 && std::abs(got.a - p.expected.a) <= 2;
            EXPECT_TRUE(close) << row.recipe << "\nat " << p.x << "," << p.y << ": " << int(got.r) << " " << int(got.g)
                               << " " << int(got.b) << " " << int(got.a);
        }
    }
}

TEST(PictureRecipeTest, GradientsAndTextFollowTheirRecipe) {
    // The gradient bar fills rows 0 to 9 and the text sits below it, so the two can be measured
    // apart in one picture.
    const std::vector<uint8_t> png = PictureRecipe::render(R"({"size": [100, 40], "shapes": [
        {"type": "rect", "at": [0, 0], "size": [100, 10],
         "fill": {"type": "linear", "from": [0, 0], "to": [100, 0], "stops": [[0, "#000000"], [1, "#ffffff"]]}},
        {"type": "text", "text": "AD", "at": [50, 25], "size": 20, "bold": true, "align": "center", "valign": "middle",
         "fill": "#ff0000"}]})");
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    // Pixel 2 has its centre at 2.5 of 100, about 6 out of 255. Pixel 50 comes to about 129 and
    // pixel 97 to about 249, so the limits leave room for rounding but not for a reversed
    // gradient.
    EXPECT_LT(image.getPixel(2, 5).r, 20);
    EXPECT_NEAR(image.getPixel(50, 5).r, 128, 6);
    EXPECT_GT(image.getPixel(97, 5).r, 235);
    // The letters land centred on their anchor: ink on both sides of it, none at the edges.
    int left = 0, right = 0, edges = 0;
    // Starts at row 12 to keep the gradient bar out of the count.
    for (int y = 12; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Pixels less than half opaque are the soft rims of the letters and would blur the
            // measured extent.
            if (image.getPixel(x, y).a < 128) continue;
            (x < 50 ? left : right) += 1;
            // Ink must stay within columns 25 to 74. Text that started or ended at the anchor,
            // instead of being centred on it, would leave one of the two sides without ink.
            if (x < 25 || x >= 75) ++edges;
        }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    EXPECT_EQ(edges, 0);
}

TEST(PictureRecipeTest, ArabicTextIsWrittenRightToLeft) {
    // A lam followed by joining strokes: written right to left, the tall letter comes first, at
    // the right end of a baseline stroke that reaches out to its left.
    const std::vector<uint8_t> png = PictureRecipe::render(R"({"size": [240, 60], "shapes": [
        {"type": "text", "text": "لــــــــ", "at": [10, 45], "size": 40, "fill": "#000000"}]})");
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    // The bounds start reversed so that the first inked pixel sets them. With no ink at all the
    // width comes to -241, and the check for more than 100 stops the test.
    int inkLeft = 240, inkRight = -1, tallLeft = 240;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x) {
            if (image.getPixel(x, y).a < 128) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            // Only the tall letter rises into the upper 30 rows; the joining strokes stay near the
            // baseline, lower down.
            if (y < 30) tallLeft = std::min(tallLeft, x);
        }
    ASSERT_GT(inkRight - inkLeft, 100);
    // The tall letter must lie in the last quarter of the ink. With ink from column 10 to 210 the
    // bound is 10 + 200 * 3 / 4 = 160. Drawn left to right, the letter would start near column 10.
    EXPECT_GT(tallLeft, inkLeft + (inkRight - inkLeft) * 3 / 4);
}

// A series: the base's members hold unless the item gives its own; named shapes are merged
// one by one.
TEST(PictureRecipeTest, ASeriesDrawsEachItemOverItsBase) {
    // The definitions give only geometry and each use gives the fill. Item 2 can therefore swap
    // the dot for a bar and still get it in red, while the corner, which it does not mention,
    // stays.
    const auto pictures = PictureRecipe::renderAll(R"({"series": {
        "base": {"size": [10, 10], "defs": {"dot": {"type": "circle", "center": [5, 5], "radius": 3},
                                            "corner": {"type": "rect", "at": [0, 0], "size": [2, 2]}},
                 "shapes": [{"type": "use", "ref": "dot", "fill": "#ff0000"}, {"type": "use", "ref": "corner", "fill": "#fff"}]},
        "items": {"1": {},
                  "2": {"defs": {"dot": {"type": "rect", "at": [0, 6], "size": [10, 4]}}},
                  "big": {"size": [20, 20], "background": "#0000ff"}}}})");
    // Pictures come back in the order the items are written, each paired with its item name.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].first, "1");
    EXPECT_EQ(pictures[1].first, "2");
    EXPECT_EQ(pictures[2].first, "big");
    std::vector<engine::Image> images(3);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(images[i].initWithImageData(pictures[i].second.data(), pictures[i].second.size()));
    EXPECT_EQ(images[0].getPixel(5, 5).r, 255);
    EXPECT_EQ(images[0].getPixel(1, 1).g, 255) << "the corner of the base";
    // The new bar covers rows 6 to 9 only, so the circle's old centre is empty and (5, 8) is red.
    EXPECT_EQ(images[1].getPixel(5, 5).a, 0) << "the dot replaced";
    EXPECT_EQ(images[1].getPixel(5, 8).r, 255);
    EXPECT_EQ(images[1].getPixel(1, 1).g, 255) << "the corner kept";
    EXPECT_EQ(images[2].getWidth(), 20);
    // This pixel lies outside the base's 10 by 10 canvas, so it is blue only if the item's size
    // and background both took effect.
    EXPECT_EQ(images[2].getPixel(15, 15).b, 255);

    const std::vector<std::pair<std::string, std::vector<uint8_t>>> plain =
        PictureRecipe::renderAll(onCanvas(R"({"type": "rect", "at": [0, 0], "size": [4, 4], "fill": "#fff"})"));
    ASSERT_EQ(plain.size(), 1u);
    // A recipe without a series gives one picture with an empty name, so callers can treat both
    // forms alike.
    EXPECT_EQ(plain[0].first, "");
}

TEST(PictureRecipeTest, RefusesAMalformedSeriesNamingTheItem) {
    // A valid base that draws nothing, so each refusal below comes from the series around it or
    // from the item.
    const std::string base = R"("base": {"size": [4, 4], "shapes": []})";
    // Faults inside an item carry the item's path before the picture's own. The row without a base
    // shows that an item is checked only after merging: it is the combined recipe that lacks a
    // size.
    const struct {
        std::string source;
        std::string message;
    } table[] = {
        {R"({"series": {)" + base + R"(, "items": {}}})", "series.items: expected an object of 1 to 256"},
        {R"({"series": {)" + base + R"(, "items": {"a b": {}}}})", "series.items.a b: a picture's name"},
        {R"({"series": {)" + base + R"(, "items": {"1": []}}})", "series.items.1: expected the members"},
        {R"({"series": {)" + base + R"(, "items": {"1": {"shapes": [{"type": "blob"}]}}}})",
         "series.items.1: shapes[0].type: unknown shape type"},
        {R"({"series": {"items": {"1": {}}}})", "series.items.1: top: missing \"size\""},
        {R"({"series": {)" + base + R"(, "items": {"1": {}}}, "size": [1, 1]})", "unknown member \"size\""},
        {R"({"series": {)" + base + R"(, "items": {"1": {}}, "extra": 1}})", "series: unknown member \"extra\""},
    };
    for (const auto& row : table) {
        std::string message = "(accepted)";
        try {
            PictureRecipe::renderAll(row.source);
        } catch (const RecipeError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(row.message), std::string::npos) << row.source << "\nmessage: " << message;
    }
}

} // namespace
