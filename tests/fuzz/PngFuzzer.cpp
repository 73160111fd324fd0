// Picture decoding: the input as a PNG file, as the compressed picture of a particle file, and
// as the base64 text that carries one.
#include "engine/base/AutoreleasePool.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/resources/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void decode(const uint8_t* data, size_t size) {
    engine::Image image;
    if (!image.initWithImageData(data, size)) return;
    // The last pixel, where a wrong row length would show first.
    (void)image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode(data, size);
    std::vector<uint8_t> inflated;
    if (engine::embedded::inflateIfCompressed(std::vector<uint8_t>(data, data + size), inflated))
        decode(inflated.data(), inflated.size());
    (void)engine::embedded::decodeImage(std::string(reinterpret_cast<const char*>(data), size));
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
