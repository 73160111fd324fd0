// UTF-8 strings cut by characters (code points), never inside one, for text that is revealed
// or measured a character at a time. Malformed bytes count as one character each, so any
// byte string splits without loss: joining the pieces gives the original bytes back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
namespace utf8 {

// Bytes of the character that starts at `offset` (0 at or past the end).
size_t characterLength(const std::string& text, size_t offset);
size_t length(const std::string& text);
// The first `count` characters; the whole string when it has fewer.
std::string prefix(const std::string& text, size_t count);
std::vector<std::string> characters(const std::string& text);
// The characters as code points, for choosing fonts; a malformed character is U+FFFD.
std::u32string codePoints(const std::string& text);

} // namespace utf8
} // namespace engine
