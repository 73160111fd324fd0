// Base64 text into bytes, as carried by property lists and particle files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Whitespace anywhere is skipped (the text is usually wrapped); padding is optional but, when
// present, must complete the last group. Any other character outside the alphabet fails.
// `out` is empty on failure.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

} // namespace engine
