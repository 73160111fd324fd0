// Small files that tests write into their own folders: text (layouts, property lists) and
// one-colour pictures. Missing folders on the way are made.
#pragma once

#include "engine/math/Color.h"

#include <string>

namespace testsupport {

void writeFile(const std::string& path, const std::string& content);
void writePicture(const std::string& path, int width, int height, engine::Color4 colour = engine::Color4::WHITE);

} // namespace testsupport
