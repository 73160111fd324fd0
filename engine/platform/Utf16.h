// UTF-8 to and from UTF-16, for passing text to the JVM without its "modified UTF-8", which
// differs from UTF-8 for NUL and for characters outside the Basic Multilingual Plane.
#pragma once

#include <string>

namespace engine {

// Each byte that is not part of a well-formed sequence (stray continuation bytes, overlong or
// truncated sequences, encoded surrogates, values past U+10FFFF) becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

} // namespace engine
