/*
 * Turns PNG bytes into RGBA8888 pixels and back, with libpng reading from and writing to memory
 * rather than files. Decoding goes through decodePng, which checks the signature and chunk
 * lengths, has readHeader choose the conversions, allocates the pixels, has readRows fill them and
 * sets the image's members last. Encoding points libpng at the existing rows and collects its
 * output in a vector, which saveToFile hands to FileUtils. The libpng callbacks find their state
 * in a PngReader or PngWriter; on an error they leave the text there and jump back to the helper
 * that called setjmp, which returns false.
 */
#include "engine/resources/Image.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace engine {
namespace {

// libpng reports errors by longjmp. The functions that call setjmp below hold no C++ objects
// with destructors, and everything they share with their callers lives in these plain structs.
constexpr size_t ERROR_TEXT_SIZE = 160;

// Lives in decodePng for the length of one decode. The offset never passes the length, which
// readFromMemory relies on. The error text is kept here rather than in libpng's struct, so it can
// be read after a jump.
struct PngReader {
    const uint8_t* data = nullptr;
    size_t length = 0;
    size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    char error[ERROR_TEXT_SIZE] = "";
};

struct PngWriter {
    std::vector<uint8_t>* out = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[ERROR_TEXT_SIZE] = "";
};

// Must not return, because libpng expects its error handler to leave by a jump. The error pointer
// is the error array of a PngReader or PngWriter, both ERROR_TEXT_SIZE long, so a longer message
// is cut to fit.
void onPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, ERROR_TEXT_SIZE, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// Warnings (odd colour profiles, bad ancillary chunks) do not stop decoding.
void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Comparing with what remains cannot wrap, while offset + count could. With 100 bytes and the
    // offset at 90, a request for 20 exceeds the remaining 10 and ends the decode.
    if (count > reader->length - reader->offset) png_error(png, "data ends early");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

void writeToMemory(png_structp png, png_bytep data, size_t count) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    bool outOfMemory = false;
    // Growing the vector may throw, and an exception must not travel through libpng's C frames, so
    // it is turned into a libpng error.
    try {
        writer->out->insert(writer->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    // Outside the handler: jumping out of it would skip the exception's destruction.
    if (outOfMemory) png_error(png, "out of memory");
}

// A vector has nothing to flush, but the function is still needed: given a null one, libpng falls
// back to its stdio flush, which takes the io pointer for a FILE*.
void flushNothing(png_structp) {}

// Reads the header and sets libpng up to deliver RGBA8888 whatever the file holds.
bool readHeader(PngReader* reader) {
    // An error in the libpng calls below arrives here as a second, non-zero return from setjmp.
    // The jump target dies with this function's frame, which is why readRows sets its own.
    if (setjmp(png_jmpbuf(reader->png))) return false;
    png_structp png = reader->png;
    png_infop info = reader->info;
    png_set_read_fn(png, reader, readFromMemory);
    // Has to come before png_read_info, which checks the header against these limits.
    png_set_user_limits(png, Image::MAX_DIMENSION, Image::MAX_DIMENSION);
    png_read_info(png, info);
    // Each side may pass the limit above and the product still be too large: 16384 x 1024 is
    // exactly 16,777,216 and is accepted, 16384 x 1025 is refused. The product is taken in 64 bits
    // so that it cannot wrap.
    if (uint64_t(png_get_image_width(png, info)) * png_get_image_height(png, info) > uint64_t(Image::MAX_PIXELS))
        png_error(png, "more pixels than a picture may have");

    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    reader->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

    // The steps from here bring each kind of pixel to four bytes. A 4-bit grey without
    // transparency is widened to 8 bits, spread to three channels and given an alpha of 255; a
    // 16-bit RGBA pixel shrinks from eight bytes to four. A palette's colour type carries the
    // colour bit, so it skips the grey step.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!reader->hasAlpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes the info struct describe the converted rows, so the row size checked below is the one
    // png_read_image will write.
    png_read_update_info(png, info);

    reader->width = png_get_image_width(png, info);
    reader->height = png_get_image_height(png, info);
    // decodePng spaces its rows width * 4 bytes apart, so a row of another size must not reach
    // readRows.
    if (png_get_rowbytes(png, info) != size_t(reader->width) * 4) png_error(png, "not RGBA8888 after conversion");
    return true;
}

// Needs one pointer per row, each to width * 4 writable bytes. The buffers belong to decodePng
// because a jump out of here would skip their destructors.
bool readRows(PngReader* reader, png_bytep* rows) {
    if (setjmp(png_jmpbuf(reader->png))) return false;
    png_read_image(reader->png, rows);
    return true;
}

bool writeImage(PngWriter* writer, png_uint_32 width, png_uint_32 height, bool withAlpha,
                Image::PngCompression compression, png_bytep* rows) {
    if (setjmp(png_jmpbuf(writer->png))) return false;
    png_structp png = writer->png;
    png_set_write_fn(png, writer, writeToMemory, flushNothing);
    png_set_IHDR(png, writer->info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compression == Image::PngCompression::FAST) {
        // Trying every filter on every row costs more than the fastest deflate level; the
        // row-above filter alone keeps most of the gain on drawn screens.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    }
    // Must precede png_set_filler, which goes by the colour type that writing the header stores in
    // the png struct.
    png_write_info(png, writer->info);
    // Our rows are RGBA; without alpha libpng drops the fourth byte of every pixel.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// libpng allocates a text or profile chunk's whole declared length before it reads a byte of it,
// and lets a length beyond its own limit pass with a warning. Every chunk up to the end marker
// must therefore lie within the data, so that no claim costs more memory than the file itself.
bool chunksLieWithin(const uint8_t* data, size_t length) {
    constexpr size_t SIGNATURE = 8, HEADER_AND_CRC = 12;
    // Stops when fewer than 12 bytes remain (length, type and CRC take four each). Data that ends
    // without an end marker passes here, and readFromMemory reports it if libpng asks for more.
    for (size_t offset = SIGNATURE; offset + HEADER_AND_CRC <= length;) {
        const uint8_t* chunk = data + offset;
        const size_t size = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 | size_t(chunk[2]) << 8 | chunk[3];
        // The loop condition keeps this subtraction from wrapping. In 100 bytes with a chunk at
        // offset 33, 55 bytes are left for its content, so a declared 56 is refused.
        if (size > length - offset - HEADER_AND_CRC) return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        offset += HEADER_AND_CRC + size;
    }
    return true;
}

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= Image::MAX_DIMENSION && height <= Image::MAX_DIMENSION;
}

} // namespace

Image* Image::create() { return createAutoreleased<Image>(); }

bool Image::readPngSize(const uint8_t* data, size_t length, int& width, int& height) {
    // The signature, then the header chunk first of all: its length, "IHDR", width, height.
    constexpr size_t SIGNATURE = 8, WIDTH_AT = 16, HEIGHT_AT = 20, HEADER_END = 24;
    if (!data || length < HEADER_END || png_sig_cmp(data, 0, SIGNATURE) != 0) return false;
    if (std::memcmp(data + SIGNATURE + 4, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the highest byte first: 00 00 04 38 gives 4 * 256 + 56 = 1080. The
    // casts keep a top byte of 128 or more from being shifted into an int's sign bit.
    const auto bigEndian = [data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint32_t w = bigEndian(WIDTH_AT), h = bigEndian(HEIGHT_AT);
    // The format allows 31 bits; anything above reads as the largest int, which every limit refuses.
    width = int(std::min<uint32_t>(w, uint32_t(INT32_MAX)));
    height = int(std::min<uint32_t>(h, uint32_t(INT32_MAX)));
    return true;
}

Image* Image::createWithImageFile(const std::string& filename) {
    auto* image = new Image();
    if (!image->initWithImageFile(filename)) {
        // Deleted directly, since the image has not been given to the autorelease pool yet.
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

// Drops the pixels and their premultiplied copy together, so a copy of the old picture cannot be
// taken after a new one is loaded.
void Image::clear() {
    _data.reset();
    _premultiplied.reset();
    _dataLen = 0;
    _width = _height = 0;
    _hasAlpha = false;
}

bool Image::initWithImageFile(const std::string& filename) {
    clear();
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(filename);
    if (bytes.empty()) return false;
    return decodePng(bytes.data(), bytes.size(), filename.c_str());
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    clear();
    return decodePng(data, length, "data in memory");
}

bool Image::initWithImageData(const uint8_t* data, size_t length, std::string& whyNot) {
    clear();
    return decodePng(data, length, "data in memory", &whyNot);
}

// Expects an image already emptied by clear(). The members are set only after the last row is
// decoded, so each failure leaves the image empty.
bool Image::decodePng(const uint8_t* data, size_t length, const char* source, std::string* whyNot) {
    char why[ERROR_TEXT_SIZE + 96];
    const auto fail = [&why, whyNot] {
        if (whyNot)
            *whyNot = why;
        else
            diagnostic("Image: %s", why);
        return false;
    };
    // The length is tested first because png_sig_cmp reads eight bytes.
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) {
        std::snprintf(why, sizeof why, "%s is not a PNG", source);
        return fail();
    }
    if (!chunksLieWithin(data, length)) {
        std::snprintf(why, sizeof why, "%s has a chunk that runs past its end", source);
        return fail();
    }
    PngReader reader;
    reader.data = data;
    reader.length = length;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader.error, onPngError, onPngWarning);
    if (!reader.png) return false;
    // Frees libpng's structs on each return below, including when creating the info struct fails
    // and its pointer is still null.
    struct Release {
        PngReader& reader;
        ~Release() { png_destroy_read_struct(&reader.png, &reader.info, nullptr); }
    } release{reader};
    reader.info = png_create_info_struct(reader.png);

    if (!reader.info || !readHeader(&reader)) {
        std::snprintf(why, sizeof why, "cannot read %s: %s", source, reader.error);
        return fail();
    }
    const size_t rowBytes = size_t(reader.width) * 4;
    std::unique_ptr<uint8_t[]> pixels;
    std::vector<png_bytep> rows;
    try {
        // readHeader has capped the pixel count, so this is at most 16,777,216 * 4 bytes, or 64
        // MiB.
        pixels.reset(new uint8_t[rowBytes * reader.height]);
        rows.resize(reader.height);
    } catch (const std::bad_alloc&) {
        std::snprintf(why, sizeof why, "no memory for %s (%ux%u)", source, unsigned(reader.width),
                      unsigned(reader.height));
        return fail();
    }
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = pixels.get() + row * rowBytes;
    if (!readRows(&reader, rows.data())) {
        std::snprintf(why, sizeof why, "cannot decode %s: %s", source, reader.error);
        return fail();
    }
    _data = std::move(pixels);
    _dataLen = rowBytes * reader.height;
    _width = int(reader.width);
    _height = int(reader.height);
    _hasAlpha = reader.hasAlpha;
    return true;
}

// The data must not point into this image's own pixels, because clear() frees them before the
// copy.
bool Image::initWithRawData(const uint8_t* data, int width, int height) {
    clear();
    if (!data || !validSize(width, height)) {
        diagnostic("Image: refused raw data of %dx%d", width, height);
        return false;
    }
    const size_t length = size_t(width) * size_t(height) * 4;
    _data.reset(new uint8_t[length]);
    std::memcpy(_data.get(), data, length);
    _dataLen = length;
    _width = width;
    _height = height;
    _hasAlpha = true;
    return true;
}

Color4 Image::getPixel(int x, int y) const {
    // An empty image has width and height 0, so this check also keeps the missing pixels from
    // being read.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4::TRANSPARENT;
    // Four bytes per pixel, row by row: in a picture 10 wide, x = 3 and y = 2 give (2 * 10 + 3) *
    // 4 = byte 92.
    const uint8_t* pixel = _data.get() + (size_t(y) * size_t(_width) + size_t(x)) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The whole PNG is encoded in memory first, so a failed encoding leaves a file already at the path
// untouched.
bool Image::saveToFile(const std::string& path, bool withAlpha, PngCompression compression) const {
    std::vector<uint8_t> encoded;
    std::string whyNot;
    if (!encodePng(encoded, withAlpha, compression, whyNot)) {
        diagnostic("Image: cannot encode \"%s\": %s", path.c_str(), whyNot.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeDataToFile(encoded, path);
}

// Reads the pixels and changes no member, which lets ImageDecoder::save run it on a worker while
// it retains the image. After a failure the vector may hold part of a PNG, so use it only when
// this returns true.
bool Image::encodePng(std::vector<uint8_t>& encoded, bool withAlpha, PngCompression compression,
                      std::string& whyNot) const {
    encoded.clear();
    if (!_data) {
        whyNot = "nothing to save";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(_height));
    const size_t rowBytes = size_t(_width) * 4;
    // libpng copies each row before transforming it, so it never writes through these
    // pointers into our pixels.
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = _data.get() + row * rowBytes;

    PngWriter writer;
    writer.out = &encoded;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer.error, onPngError, onPngWarning);
    if (!writer.png) {
        whyNot = "no PNG writer";
        return false;
    }
    struct Release {
        PngWriter& writer;
        ~Release() { png_destroy_write_struct(&writer.png, &writer.info); }
    } release{writer};
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info ||
        !writeImage(&writer, png_uint_32(_width), png_uint_32(_height), withAlpha, compression, rows.data())) {
        whyNot = writer.error;
        return false;
    }
    return true;
}

// Adding 127 before dividing rounds to the nearest value: a component of 3 at alpha 128 is 384 /
// 255, about 1.5, and becomes 511 / 255 = 2 where plain division gives 1. Alpha 255 leaves the
// colours unchanged and alpha 0 makes them 0. Each byte is read before its place is written, so
// both pointers may be the same buffer. Bytes after the last whole pixel are left alone.
void Image::premultiply(const uint8_t* in, uint8_t* out, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = in[i + 3];
        out[i] = uint8_t((in[i] * a + 127) / 255);
        out[i + 1] = uint8_t((in[i + 1] * a + 127) / 255);
        out[i + 2] = uint8_t((in[i + 2] * a + 127) / 255);
        out[i + 3] = uint8_t(a);
    }
}

// Call it after the last change to the pixels: the copy is dropped by clear() and by the non-const
// getData(), and is not rebuilt by itself. ImageDecoder::decodeFile calls it on the worker, before
// the picture is handed over.
void Image::preparePremultiplied() {
    if (!_data) return;
    _premultiplied.reset(new uint8_t[_dataLen]);
    premultiply(_data.get(), _premultiplied.get(), _dataLen);
}

} // namespace engine
