// Pictures carried inside particle files: base64 text of a PNG, usually gzip- or
// zlib-compressed. Decoding never trusts the input: bad text, a broken stream or an
// oversized result all give nullptr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;

namespace embedded {

// gzip and zlib streams are inflated; anything else is returned as it is.
bool inflateIfCompressed(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);
// The picture of a textureImageData value, autoreleased, or nullptr.
Image* decodeImage(const std::string& base64);

} // namespace embedded
} // namespace engine
