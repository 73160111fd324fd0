// Shared helpers of the layout tests: layout text to bytes, and a test bed whose resource
// root is `resources`, a fresh folder the tests write layout files and pictures into.
#pragma once

#include "support/HeadlessFixture.h"
#include "support/TempDir.h"

#include "engine/layout/LayoutReader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace layouttest {

inline std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A layout document around one root node.
inline std::string layoutWithRoot(const std::string& root, const std::string& timeline = "") {
    return R"({"format": 1, "root": )" + root + (timeline.empty() ? "" : R"(, "timeline": )" + timeline) + "}";
}

class LayoutFilesTest : public ::testing::Test {
protected:
    LayoutFilesTest() : bed({1080, 1920}, resources.path()) { engine::LayoutReader::purgeCache(); }
    ~LayoutFilesTest() override { engine::LayoutReader::purgeCache(); }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(resources.file(name)).parent_path());
        std::ofstream(resources.file(name), std::ios::binary) << text;
    }
    // A real 3 × 2 picture from the committed fixtures, under `name`.
    void writePicture(const std::string& name) {
        std::ifstream in(testsupport::testDataDir() + "images/rgba_3x2.png", std::ios::binary);
        std::ofstream(resources.file(name), std::ios::binary) << in.rdbuf();
    }

    testsupport::TempDir resources;
    testsupport::Headless bed;
};

} // namespace layouttest
