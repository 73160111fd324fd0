// A picture in memory: RGBA8888 pixels, rows stored top row first, no premultiplied alpha.
// Decodes any PNG (palette, grey, 16-bit, interlaced, with or without transparency) and
// saves PNG files; bad input leaves an empty image and a diagnostic, never a crash.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image : public Ref {
public:
    // Larger pictures are refused: a corrupt header must not make us allocate gigabytes.
    static constexpr int MAX_DIMENSION = 16384;
    // A PNG whose header claims more pixels than this (a little over eight 1080 x 1920 screens,
    // 64 MiB of RGBA) is refused before any of it is decoded.
    static constexpr long MAX_PIXELS = 4096L * 4096L;

    Image() = default;

    // An empty image, autoreleased.
    static Image* create();
    // Autoreleased; nullptr when the file is missing or not a readable PNG.
    static Image* createWithImageFile(const std::string& filename);
    bool init() { return true; }

    // The size a PNG's header declares, read from its first bytes without decoding anything, so
    // that a picture too large for its use is refused before it costs time or memory. False
    // when the data does not start like a PNG.
    static bool readPngSize(const uint8_t* data, size_t length, int& width, int& height);

    // Every init replaces the whole content; when it returns false the image is empty
    // (width and height 0, no data).
    // The name is resolved through FileUtils.
    bool initWithImageFile(const std::string& filename);
    bool initWithImageData(const uint8_t* data, size_t length);
    // Says why it failed in `whyNot` instead of logging it, so that a worker thread may decode
    // into an image that no other thread sees yet.
    bool initWithImageData(const uint8_t* data, size_t length, std::string& whyNot);
    // Copies width * height * 4 bytes of RGBA8888, top row first.
    bool initWithRawData(const uint8_t* data, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // nullptr for an empty image. Whoever may write through it invalidates the premultiplied copy.
    uint8_t* getData() {
        _premultiplied.reset();
        return _data.get();
    }
    const uint8_t* getData() const { return _data.get(); }
    // width * height * 4.
    size_t getDataLen() const { return _dataLen; }
    // Whether the source carried transparency (an alpha channel or a tRNS chunk); raw data
    // always counts as having alpha.
    bool hasAlpha() const { return _hasAlpha; }

    // Makes a copy of the pixels premultiplied by their alpha, as a renderer uploads them, so a
    // decoder thread does that work instead of the frame that first draws the picture.
    void preparePremultiplied();
    // The copy, given up to its taker (a renderer uploading the picture); nullptr when none was
    // prepared or the pixels may have changed since. Taking it changes no pixel.
    std::unique_ptr<uint8_t[]> takePremultipliedData() const { return std::move(_premultiplied); }
    // The colour components scaled by alpha, rounded, as the GPU holds them.
    static void premultiply(const uint8_t* in, uint8_t* out, size_t bytes);

    // The pixel in column x of row y, where row 0 is the top row (the order of the data, not
    // the y-up order of node space). Outside the image: Color4::TRANSPARENT.
    Color4 getPixel(int x, int y) const;

    // How hard the encoder works: SMALL is zlib's default, for pictures that are kept; FAST
    // encodes a screen about five times quicker into a file about a third larger, for pictures
    // made by the dozen, such as test shots.
    enum class PngCompression { SMALL, FAST };

    // Writes a PNG with alpha, or RGB without it, through FileUtils' atomic write.
    bool saveToFile(const std::string& path, bool withAlpha = true,
                    PngCompression compression = PngCompression::SMALL) const;
    // The PNG itself, for any thread that holds the image: nothing is logged, `whyNot` says
    // why it failed.
    bool encodePng(std::vector<uint8_t>& out, bool withAlpha, PngCompression compression, std::string& whyNot) const;

private:
    void clear();
    // Logs why it failed unless `whyNot` takes the reason.
    bool decodePng(const uint8_t* data, size_t length, const char* source, std::string* whyNot = nullptr);

    // Not a vector: a big picture is allocated without zeroing, so a header that promises more
    // than the data holds costs no memory before decoding fails.
    std::unique_ptr<uint8_t[]> _data;
    size_t _dataLen = 0;
    // A cache of the upload, not part of the picture: taking it leaves the image as it was.
    mutable std::unique_ptr<uint8_t[]> _premultiplied;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
};

} // namespace engine
