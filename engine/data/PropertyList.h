// Reads XML property lists into engine values: the particle files (a dictionary at the top) and
// the language texts (an array of dictionaries). A document that is not a well-formed property
// list as a whole reads as an empty value, so one bad file never stops the game.
#pragma once

#include "engine/data/Value.h"

#include <cstddef>
#include <string>

namespace engine {

class PropertyList {
public:
    // The value inside <plist>; null for malformed input. Accepted elements: dict (key, value
    // pairs), array, string, integer (64-bit decimal), real, true, false, data (base64) and
    // date (kept as written). Leading and trailing spaces around numbers and dates are allowed;
    // text may hold the five predefined entities and character references. Anything else
    // unexpected rejects the whole document.
    static Value parse(const std::string& text);
    static Value parse(const void* bytes, std::size_t size);

    // Read by full path (callers resolve resource names). Empty when the file is missing,
    // malformed, or holds another kind of value at the top.
    static ValueMap valueMapFromFile(const std::string& path);
    static ValueVector valueVectorFromFile(const std::string& path);

    // Containers nested deeper than this make a document malformed; it bounds the reader's stack.
    static constexpr int kMaxDepth = 128;

    PropertyList() = delete;
};

} // namespace engine
