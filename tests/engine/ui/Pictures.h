// Small PNG files written by the tests into a writable folder, so widgets load real pictures
// without committed binaries.
#pragma once

#include "engine/resources/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uitest {

// A width × height picture of one colour saved as `folder` + `name`; returns the full path.
inline std::string writePicture(const std::string& folder, const std::string& name, int width, int height,
                                engine::Color4 color = engine::Color4::WHITE) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    engine::Image* image = engine::Image::create();
    image->initWithRawData(pixels.data(), width, height);
    std::string path = folder + name;
    image->saveToFile(path);
    return path;
}

} // namespace uitest
