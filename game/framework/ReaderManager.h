// Loads layout files and fits them to the device: one alignment and one scaling rule against
// the design size that every caller passes (680 x 1210), and the layout's timeline under the
// game's fixed action tag.
#pragma once

#include "game/framework/Placement.h"
#include "game/framework/ScreenScale.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
class Timeline;
} // namespace engine

namespace partysalon {

namespace ReaderManager {

// Tag under which every layout timeline runs, so views can find or stop it.
constexpr int TIMELINE_TAG = 1101;

engine::Node* getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                float w = ScreenScale::DESIGN_WIDTH, float h = ScreenScale::DESIGN_HEIGHT);
engine::Node* getNodeFromStudio(const std::vector<uint8_t>& data, ALIGNTYPE align, SCALETYPE scale, float w, float h);
engine::Node* getActionNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale, bool loop, float w,
                                      float h);
engine::Timeline* getActionFromStudio(const std::string& file, bool loop);

} // namespace ReaderManager

} // namespace partysalon
