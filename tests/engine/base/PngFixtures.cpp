/*
 * Builds PNG files in memory for the tests and alters finished ones. encode() prepares plain
 * arrays from a PngDescription and hands them to writePng(), where libpng sends its output through
 * a callback into a vector. The other functions work on the finished bytes: findChunk() walks the
 * chunks by their lengths, putBigEndian32() overwrites a field, and fixCrc() then makes the
 * chunk's checksum match again.
 */
#include "PngFixtures.h"

#include <png.h>

#include <algorithm>

namespace pngfixtures {
namespace {

// libpng requires that an error handler never returns, so this jumps back to the setjmp in
// writePng().
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void appendToVector(png_structp png, png_bytep data, size_t count) {
    // The pointer is the output vector that writePng() registered with png_set_write_fn.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
void flushNothing(png_structp) {}

// libpng longjmps out of here on error: only plain data lives in this frame.
bool writePng(png_structp png, png_infop info, const PngDescription* d, png_bytep* rows, png_colorp palette,
              png_color_16* transparent, std::vector<uint8_t>* out) {
    // Returns zero when first called. After an error, control arrives here a second time with a
    // nonzero value and the function gives up.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_IHDR(png, info, png_uint_32(d->width), png_uint_32(d->height), d->bitDepth, d->colorType,
                 d->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!d->palette.empty()) png_set_PLTE(png, info, palette, int(d->palette.size()));
    // Palette alphas take precedence: if both kinds of transparency are set, the single
    // transparent colour is not written.
    if (!d->paletteAlpha.empty()) {
        png_set_tRNS(png, info, d->paletteAlpha.data(), int(d->paletteAlpha.size()), nullptr);
    } else if (d->transparentColor) {
        png_set_tRNS(png, info, nullptr, 0, transparent);
    }
    png_write_info(png, info);
    // Takes complete rows, and for an interlaced picture goes over them once for each pass.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// The checksum used in PNG chunks, computed bit by bit. 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the constant is mixed in only for a set bit.
uint32_t crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

} // namespace

std::vector<uint8_t> encode(const PngDescription& description) {
    // libpng wants pointers to non-const rows, so it gets a copy instead of the caller's data.
    std::vector<uint8_t> rowsCopy = description.rows;
    std::vector<png_bytep> rows;
    // The row length comes from the buffer, not from width and depth: four bytes for two rows give
    // two each. The rows must match the declared format, because libpng reads as many bytes a row
    // as that format needs.
    const size_t rowBytes = description.height > 0 ? rowsCopy.size() / size_t(description.height) : 0;
    rows.reserve(size_t(std::max(description.height, 0)));
    for (int row = 0; row < description.height; ++row) rows.push_back(rowsCopy.data() + size_t(row) * rowBytes);
    std::vector<png_color> palette;
    for (const auto& entry : description.palette) palette.push_back({entry[0], entry[1], entry[2]});
    png_color_16 transparent{};
    if (description.transparentColor) {
        const auto& c = *description.transparentColor;
        transparent.gray = c[0];
        transparent.red = c[0];
        transparent.green = c[1];
        transparent.blue = c[2];
    }

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && writePng(png, info, &description, rows.data(), palette.data(), &transparent, &out);
    png_destroy_write_struct(&png, &info);
    // An error can strike after part of the file was written; callers get an empty vector rather
    // than a fragment.
    if (!ok) out.clear();
    return out;
}

// Starts after the 8-byte signature. Each step adds the data length plus 12 for length, type and
// CRC, so a 13-byte header leads from 8 to 33. The loop condition keeps the length and type reads
// inside the file.
size_t findChunk(const std::vector<uint8_t>& png, const std::string& type) {
    for (size_t offset = 8; offset + 12 <= png.size(); offset += 12 + chunkLength(png, offset)) {
        if (std::string(png.begin() + long(offset) + 4, png.begin() + long(offset) + 8) == type) return offset;
    }
    return std::string::npos;
}

// Big-endian, as PNG stores it. Four bytes must exist at the offset.
size_t chunkLength(const std::vector<uint8_t>& png, size_t offset) {
    return size_t(png[offset]) << 24 | size_t(png[offset + 1]) << 16 | size_t(png[offset + 2]) << 8 | png[offset + 3];
}

void putBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    // The shifts run 24, 16, 8, 0, so 100000 is stored as 00 01 86 a0. Bytes are replaced in place
    // and the vector never grows.
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

void fixCrc(std::vector<uint8_t>& png, size_t offset) {
    const size_t length = chunkLength(png, offset);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // four extra bytes. The stored length must be true, since it also decides where the result is
    // written.
    putBigEndian32(png, offset + 8 + length, crc32(png.data() + offset + 4, length + 4));
}

} // namespace pngfixtures
