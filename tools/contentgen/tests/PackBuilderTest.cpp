/*
 * Runs the whole pack build on temporary folders: a test writes sources, calls the builder, then
 * reads back the pack and the list of problems. An empty list means success. Several tests build
 * twice into the same pack, because what a second run keeps, replaces or removes depends on what
 * the first one left there.
 */
#include "contentgen/PackBuilder.h"

#include "support/TempDir.h"

#include "engine/data/PropertyList.h"
#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using contentgen::PackBuilder;

// Smallest valid source of each kind. The spark and the screen both name dot.png, the picture made
// from the first one.
const char* const DOT =
    R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 2, "fill": "#ff0000"}]})";
const char* const BEEP = R"({"voices": [{"notes": [["C6", 0.1]]}]})";
const char* const SPARK = R"({"maxParticles": 5, "particleLifespan": 1, "textureFileName": "dot.png"})";
const char* const SCREEN =
    R"({"format": 1, "root": {"name": "root", "children": [{"kind": "sprite", "file": "dot.png"}]}})";

class PackBuilderTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // build that follows reads it whole. An existing source is overwritten, which is how tests
    // break or change one.
    void source(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(sources.file(name)).parent_path());
        std::ofstream(sources.file(name), std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so comparing against expected content also fails
    // when the file was not made.
    std::string packed(const std::string& name) const {
        std::ifstream in(pack.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> build() { return PackBuilder::build(sources.path(), pack.path()); }
    // One source for each kind, plus a file in a dot folder that must give neither output nor a
    // problem.
    void writeAllKinds() {
        source("pictures/common/dot.json", DOT);
        source("sounds/sound/beep.json", BEEP);
        source("particles/particle/spark.json", SPARK);
        source("layouts/w_csb/w_test.json", SCREEN);
        source(".hidden/notes.txt", "editor files are not sources");
    }

    testsupport::TempDir sources, pack;
};

TEST_F(PackBuilderTest, GeneratesEachSourceUnderItsPackNameAndListsThemAll) {
    writeAllKinds();
    ASSERT_EQ(build(), std::vector<std::string>{});
    // The manifest is sorted by pack name, and the top folder that tells the kind is dropped:
    // pictures/common/dot.json becomes common/dot.png.
    EXPECT_EQ(packed("manifest.txt"), "common/dot.png\nparticle/spark.plist\nsound/beep.mp3\nw_csb/w_test.csb\n");

    const std::string png = packed("common/dot.png");
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(engine::PropertyList::parse(packed("particle/spark.plist")).asMap().at("maxParticles").asInt(), 5);
    // A layout is checked but packed byte for byte, under a new extension.
    EXPECT_EQ(packed("w_csb/w_test.csb"), SCREEN);
    const std::string mp3 = packed("sound/beep.mp3");
    ASSERT_GT(mp3.size(), 2u);
    // An MPEG audio frame starts with eight set bits.
    EXPECT_EQ(uint8_t(mp3[0]), 0xFF);
}

TEST_F(PackBuilderTest, ASeriesGivesOnePictureForEachItemNamedAfterTheSource) {
    // The item name is added to the source's own stem, so w_dress_ with items 1 and 2 gives
    // w_dress_1.png and w_dress_2.png.
    source("pictures/icons/w_dress_.json", R"({"series": {"base": {"size": [4, 4], "shapes": [
        {"type": "rect", "at": [0, 0], "size": [4, 4], "fill": "#fff"}]}, "items": {"1": {}, "2": {}}}})");
    ASSERT_EQ(build(), std::vector<std::string>{});
    EXPECT_EQ(packed("manifest.txt"), "icons/w_dress_1.png\nicons/w_dress_2.png\n");

    // A plain recipe now claims a name that the series already makes. Neither source is broken
    // alone, so the clash is reported as a single problem.
    source("pictures/icons/w_dress_2.json", DOT);
    const std::vector<std::string> problems = build();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("icons/w_dress_2.png is made by two sources"), std::string::npos) << problems[0];
}

TEST_F(PackBuilderTest, ARunOverUnchangedSourcesLeavesThePackAsItWas) {
    writeAllKinds();
    ASSERT_EQ(build(), std::vector<std::string>{});
    const std::string png = packed("common/dot.png"), mp3 = packed("sound/beep.mp3");
    // Back-dating the picture by a day makes a rewrite visible: even identical bytes written again
    // would move the time to now.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(pack.file("common/dot.png"), old);

    ASSERT_EQ(build(), std::vector<std::string>{});
    EXPECT_EQ(packed("common/dot.png"), png);
    EXPECT_EQ(packed("sound/beep.mp3"), mp3);
    EXPECT_EQ(fs::last_write_time(pack.file("common/dot.png")), old);
}

TEST_F(PackBuilderTest, DropsWhatARemovedSourceMade) {
    writeAllKinds();
    ASSERT_EQ(build(), std::vector<std::string>{});
    fs::remove(sources.file("sounds/sound/beep.json"));

    ASSERT_EQ(build(), std::vector<std::string>{});
    // The beep was the only file in its folder, so the emptied folder has to go too.
    EXPECT_FALSE(fs::exists(pack.file("sound")));
    EXPECT_TRUE(fs::exists(pack.file("common/dot.png")));
    EXPECT_EQ(packed("manifest.txt").find("beep"), std::string::npos);
}

TEST_F(PackBuilderTest, NamesEveryBrokenSourceAndKeepsThePackItHad) {
    writeAllKinds();
    ASSERT_EQ(build(), std::vector<std::string>{});
    const std::string manifest = packed("manifest.txt");
    // Four faults of different kinds: a shape without its centre, a root without a name, a file
    // that is not JSON, and a file outside the known folders.
    source("pictures/common/dot.json", R"({"size": [4, 4], "shapes": [{"type": "circle"}]})");
    source("layouts/w_csb/w_unnamed.json", R"({"format": 1, "root": {"name": ""}})");
    source("pictures/logo.png", "a binary where a recipe belongs");
    source("readme.txt", "outside every kind's folder");

    const std::vector<std::string> problems = build();
    // Problems come in order of source path, not in the order the files were written above, so
    // each index can be checked on its own.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0],
              "layouts/w_csb/w_unnamed.json: root.name: the root needs a name (the content check tells a "
              "loaded file by it)");
    EXPECT_EQ(problems[1], "pictures/common/dot.json: shapes[0]: missing \"center\"");
    EXPECT_EQ(problems[2], "pictures/logo.png: sources are .json files");
    EXPECT_EQ(problems[3], "readme.txt: not in a folder of pictures, sounds, particles or layouts");
    // The failed run must leave the earlier manifest untouched, even though some sources were
    // still good.
    EXPECT_EQ(packed("manifest.txt"), manifest);
}

} // namespace
