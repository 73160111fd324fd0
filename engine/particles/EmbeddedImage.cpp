#include "engine/particles/EmbeddedImage.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/resources/Image.h"

#include <zlib.h>

namespace engine {
namespace embedded {
namespace {

// Embedded pictures are small, and a stream that inflates beyond this is taken for a bomb. What
// it inflates to is a PNG, whose pixels Image bounds on its own.
constexpr size_t MAX_INFLATED = size_t(64) << 20;

bool looksCompressed(const std::vector<uint8_t>& data) {
    if (data.size() < 2) return false;
    if (data[0] == 0x1f && data[1] == 0x8b) return true; // gzip
    // zlib: deflate method, and the header's check bits
    return (data[0] & 0x0f) == 8 && ((unsigned(data[0]) << 8) | data[1]) % 31 == 0;
}

} // namespace

bool inflateIfCompressed(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    if (!looksCompressed(in)) {
        out = in;
        return !out.empty();
    }
    z_stream stream{};
    // 32 added to the window bits: accept both gzip and zlib headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > MAX_INFLATED) {
            status = Z_MEM_ERROR;
            break;
        }
        // No progress with input left means the stream wants bytes that are not there.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return !out.empty();
}

Image* decodeImage(const std::string& base64) {
    std::vector<uint8_t> packed;
    if (!decodeBase64(base64, packed)) {
        diagnostic("particles: embedded picture is not base64");
        return nullptr;
    }
    std::vector<uint8_t> png;
    if (!inflateIfCompressed(packed, png)) {
        diagnostic("particles: embedded picture does not inflate");
        return nullptr;
    }
    Image* image = Image::create();
    if (!image->initWithImageData(png.data(), png.size())) return nullptr;
    return image;
}

} // namespace embedded
} // namespace engine
