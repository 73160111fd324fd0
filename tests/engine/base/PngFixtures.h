// PNG files made in the tests: any colour type, bit depth, palette, transparency or interlace,
// written with libpng directly (not with the engine's encoder), and the chunk surgery that
// turns a good file into a malformed one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngfixtures {

struct PngDescription {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Every row as the PNG stores it: samples packed into bytes, 16-bit samples big-endian.
    std::vector<uint8_t> rows;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> paletteAlpha;
    // The transparent grey (first value) or RGB colour of a tRNS chunk.
    std::optional<std::array<uint16_t, 3>> transparentColor;
};

// Empty when libpng refuses the description.
std::vector<uint8_t> encode(const PngDescription& description);

// The offset of the first chunk of that type (at its length field), or npos.
size_t findChunk(const std::vector<uint8_t>& png, const std::string& type);
size_t chunkLength(const std::vector<uint8_t>& png, size_t chunkOffset);
void putBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
// Recomputes the CRC of the chunk at that offset after its data was changed.
void fixCrc(std::vector<uint8_t>& png, size_t chunkOffset);

} // namespace pngfixtures
