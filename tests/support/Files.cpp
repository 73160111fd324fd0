/*
 * Writes the fixtures through the engine's own file and picture classes, making the parent folders
 * first because a write into a missing folder would fail.
 */
#include "support/Files.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::FileUtils::getInstance()->writeDataToFile(std::vector<uint8_t>(content.begin(), content.end()), path);
}

void writePicture(const std::string& path, int width, int height, engine::Color4 colour) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * size_t(height) * 4);
    // Four bytes a pixel in the order red, green, blue, alpha: a picture of 2 by 3 takes 24 bytes.
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    engine::Image picture;
    picture.initWithRawData(pixels.data(), width, height);
    picture.saveToFile(path);
}

} // namespace testsupport
