// Builds node trees and their timelines from layout files (JSON, see docs/layout-format.md).
// Never fails: a missing or broken file gives an empty node and an empty timeline, so screens
// can fit and add the result unchecked. Parsed files are kept per full path. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Node;
class Timeline;

class LayoutReader {
public:
    // The layout's root node, autoreleased; a plain empty node when the file is missing or
    // malformed. Names are resolved through FileUtils.
    static Node* createNode(const std::string& fileName);
    // The same from the bytes of a layout file; nested layouts inside still come from files.
    static Node* createNode(const std::vector<uint8_t>& data);

    // The file's timeline, autoreleased, not yet playing; an empty timeline when the file has
    // none or is missing or malformed.
    static Timeline* createTimeline(const std::string& fileName);
    static Timeline* createTimeline(const std::vector<uint8_t>& data);

    // Every picture the layouts show, their nested layouts and timelines included, each named
    // once in the order first met: what a screen built from them will ask the texture cache for.
    static std::vector<std::string> picturesOf(const std::vector<std::string>& fileNames);

    // Forgets the parsed files; the next load reads them again.
    static void purgeCache();
};

} // namespace engine
