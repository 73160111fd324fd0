/*
 * Checks decoding, saving and pixel access in Image: pixels go in as raw RGBA, as PNG bytes or as
 * files, and are compared as four bytes a pixel, top row first. Where a test needs a PNG of a
 * given kind, describe() fills in a PngDescription and pngfixtures::encode() turns it into bytes.
 * Malformed inputs start from validPng() and get chosen bytes overwritten, with the CRC recomputed
 * where the damage should be met further on. FileUtils, the autorelease pool and the log settings
 * are shared by the whole process, so the fixture resets the first two and the test that captures
 * log lines undoes its own changes.
 */
#include "PngFixtures.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <png.h>

#include <random>

namespace {

using engine::Color4;
using engine::FileUtils;
using engine::Image;
using pngfixtures::PngDescription;

// Copies exactly getDataLen() bytes, so comparing two results checks the length as well as the
// contents.
std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen());
}

// Flattens colours in r, g, b, a order, the byte order the tests expect from getData().
std::vector<uint8_t> bytesOf(const std::vector<Color4>& colours) {
    std::vector<uint8_t> bytes;
    for (const Color4& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    return bytes;
}

// The fixed seed makes a failure repeatable. The picture must have at least one pixel, because the
// first four bytes are overwritten below.
std::vector<uint8_t> randomRgba(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4);
    // The alpha bytes are random too, so decoded pictures are compared over many partly
    // transparent pixels.
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    // Colour under full transparency must survive: nothing is premultiplied.
    bytes[0] = 200, bytes[1] = 100, bytes[2] = 50, bytes[3] = 0;
    return bytes;
}

// The rows must already be packed as PNG stores them: pixels under 8 bits share bytes, each row
// starts on a new byte, and 16-bit samples have the high byte first. Palette, transparency and
// interlacing keep their defaults until the caller sets them.
PngDescription describe(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> rows) {
    PngDescription d;
    d.width = width;
    d.height = height;
    d.colorType = colorType;
    d.bitDepth = bitDepth;
    d.rows = std::move(rows);
    return d;
}

// The state a failed init must leave behind: no size, no bytes and a null data pointer, even if
// the image held a picture before.
void expectEmpty(const Image& image) {
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_EQ(image.getData(), nullptr);
}

class ImageTest : public ::testing::Test {
protected:
    // FileUtils is a singleton, and one test sets its resource root and a search path. Resetting
    // before and after keeps those settings from changing how names resolve in another test.
    void SetUp() override { FileUtils::getInstance()->reset(); }
    void TearDown() override {
        FileUtils::getInstance()->reset();
        // Emptied after each test so that objects autoreleased by one test do not pile up into the
        // next.
        engine::AutoreleasePool::getInstance()->clear();
    }

    testsupport::TempDir dir;
};

TEST_F(ImageTest, SavedPngDecodesToTheSamePixels) {
    // Sizes with unequal sides show up swapped width and height, and 1x1 is the smallest picture
    // there is. Each round overwrites the same file.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {2, 9}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        // The seed differs for each size, for instance 7 * 31 + 3 = 220 for 7x3, so a file left
        // over from the previous round could not match.
        std::vector<uint8_t> pixels = randomRgba(width, height, unsigned(width * 31 + height));
        Image original;
        ASSERT_TRUE(original.initWithRawData(pixels.data(), width, height));
        ASSERT_TRUE(original.saveToFile(dir.file("saved.png")));

        Image loaded;
        ASSERT_TRUE(loaded.initWithImageFile(dir.file("saved.png")));
        EXPECT_EQ(loaded.getWidth(), width);
        EXPECT_EQ(loaded.getHeight(), height);
        EXPECT_TRUE(loaded.hasAlpha());
        EXPECT_EQ(pixelsOf(loaded), pixels);
    }
}

// The faster setting may change only how the file is packed: PNG compression is lossless, so the
// bytes must match exactly as with the default.
TEST_F(ImageTest, FastCompressionKeepsEveryPixel) {
    std::vector<uint8_t> pixels = randomRgba(33, 17, 5);
    Image original;
    ASSERT_TRUE(original.initWithRawData(pixels.data(), 33, 17));
    ASSERT_TRUE(original.saveToFile(dir.file("fast.png"), true, Image::PngCompression::FAST));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(dir.file("fast.png")));
    EXPECT_EQ(pixelsOf(loaded), pixels);
}

// Dropping alpha must not blend or darken the colours. The first pixel, 200,100,50 with alpha 0,
// has to come back as 200,100,50 with alpha 255.
TEST_F(ImageTest, SavingWithoutAlphaKeepsTheColoursAndMakesThemOpaque) {
    std::vector<uint8_t> pixels = randomRgba(3, 2, 7);
    Image original;
    ASSERT_TRUE(original.initWithRawData(pixels.data(), 3, 2));
    ASSERT_TRUE(original.saveToFile(dir.file("opaque.png"), false));

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(dir.file("opaque.png")));
    EXPECT_FALSE(loaded.hasAlpha());
    // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on. Setting those to 255 turns
    // the source pixels into the expected result.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    EXPECT_EQ(pixelsOf(loaded), pixels);
}

TEST_F(ImageTest, SavingFailsWithoutPixelsOrWithoutADirectory) {
    Image empty;
    EXPECT_FALSE(empty.saveToFile(dir.file("empty.png")));
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.file("empty.png")));

    const uint8_t pixel[4] = {1, 2, 3, 4};
    Image one;
    ASSERT_TRUE(one.initWithRawData(pixel, 1, 1));
    // The folder "missing" is never created in the temporary directory, so this expects saveToFile
    // to report failure rather than make the folder.
    EXPECT_FALSE(one.saveToFile(dir.file("missing/one.png")));
}

// One PNG layout with the RGBA pixels it must decode to.
struct KindCase {
    const char* name;
    PngDescription png;
    std::vector<Color4> expected; // top row first
    // Whether the file itself carries transparency, through an alpha channel or a tRNS chunk. The
    // decoded buffer has an alpha byte either way, so this cannot be told from the buffer's size.
    bool hasAlpha;
};

// Each case uses pixels small enough to check by hand, and covers a colour type, bit depth or
// transparency form that needs its own conversion to 8-bit RGBA.
std::vector<KindCase> pngKinds() {
    std::vector<KindCase> cases;

    // 4-bit indices packed two to a byte, rows padded; entries past the tRNS list are opaque.
    PngDescription palette = describe(3, 2, PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x20, 0x32, 0x10});
    // Three 4-bit indices take 12 bits, so a row fills two bytes and leaves the last four bits
    // unused. Bytes 0x01 0x20 give indices 0, 1, 2, and 0x32 0x10 give 3, 2, 1. Only entries 0 and
    // 1 have listed alphas, 0 and 128.
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}, {{10, 20, 30}}};
    palette.paletteAlpha = {0, 128};
    cases.push_back(
        {"palette with transparency",
         palette,
         {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}, {10, 20, 30, 255}, {0, 0, 255, 255}, {0, 255, 0, 128}},
         true});

    // The indices 1, 0 run against the palette order, so a decoder that ignored them and copied
    // the entries in sequence would fail.
    PngDescription opaquePalette = describe(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0});
    opaquePalette.palette = {{{1, 2, 3}}, {{4, 5, 6}}};
    cases.push_back({"palette without transparency", opaquePalette, {{4, 5, 6, 255}, {1, 2, 3, 255}}, false});

    cases.push_back({"grey",
                     describe(2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 100, 200, 255}),
                     {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}},
                     false});
    // The top bits of 0xa0 are 1, 0, 1. A 1-bit sample must be stretched to the full range, so 1
    // becomes 255 and not 1.
    cases.push_back({"1-bit grey",
                     describe(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xa0}),
                     {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}},
                     false});

    PngDescription greyKey = describe(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 9});
    // For grey pictures encode() takes the key from the first number; the other two have no effect
    // on the result. The value 9 turns transparent but keeps its grey level.
    greyKey.transparentColor = {{9, 0, 0}};
    cases.push_back({"grey with a transparent value", greyKey, {{7, 7, 7, 255}, {9, 9, 9, 0}}, true});

    cases.push_back({"grey with alpha",
                     describe(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 60, 70, 0}),
                     {{50, 50, 50, 60}, {70, 70, 70, 0}},
                     true});
    // Both bytes of each 16-bit sample are equal, so dropping the low byte and rescaling to 8 bits
    // give the same answer: 0x1212 becomes 0x12 either way.
    cases.push_back({"16-bit grey",
                     describe(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x12, 0xfe, 0xfe}),
                     {{0x12, 0x12, 0x12, 255}, {0xfe, 0xfe, 0xfe, 255}},
                     false});
    cases.push_back({"RGB without alpha",
                     describe(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}),
                     {{1, 2, 3, 255}, {250, 251, 252, 255}},
                     false});

    PngDescription rgbKey = describe(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    // Only a pixel matching all three components becomes transparent, and its colour is still
    // expected in the output.
    rgbKey.transparentColor = {{4, 5, 6}};
    cases.push_back({"RGB with a transparent colour", rgbKey, {{1, 2, 3, 255}, {4, 5, 6, 0}}, true});

    cases.push_back({"16-bit RGB",
                     describe(1, 2, PNG_COLOR_TYPE_RGB, 16,
                              {0x01, 0x01, 0x80, 0x80, 0xff, 0xff, 0x00, 0x00, 0x40, 0x40, 0x20, 0x20}),
                     {{1, 128, 255, 255}, {0, 64, 32, 255}},
                     false});
    cases.push_back({"16-bit RGBA",
                     describe(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x7f, 0x7f}),
                     {{0x11, 0x22, 0x33, 0x7f}},
                     true});

    // Odd sizes so that every Adam7 pass holds pixels and some passes have short rows.
    std::vector<uint8_t> interlacedPixels = randomRgba(5, 7, 11);
    // The rows are given in normal order; libpng spreads them over the passes while writing. The
    // expected pixels are therefore simply the source pixels.
    PngDescription interlaced = describe(5, 7, PNG_COLOR_TYPE_RGBA, 8, interlacedPixels);
    interlaced.interlaced = true;
    std::vector<Color4> interlacedExpected;
    for (size_t i = 0; i < interlacedPixels.size(); i += 4) {
        interlacedExpected.emplace_back(interlacedPixels[i], interlacedPixels[i + 1], interlacedPixels[i + 2],
                                        interlacedPixels[i + 3]);
    }
    cases.push_back({"interlaced RGBA", interlaced, interlacedExpected, true});
    return cases;
}

TEST_F(ImageTest, DecodesEveryKindOfPngToRgba8888) {
    for (const KindCase& kind : pngKinds()) {
        SCOPED_TRACE(kind.name);
        std::vector<uint8_t> file = pngfixtures::encode(kind.png);
        // encode() returns nothing when libpng rejects the description, so this separates a broken
        // fixture from a decoder failure.
        ASSERT_FALSE(file.empty());
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size()));
        EXPECT_EQ(image.getWidth(), kind.png.width);
        EXPECT_EQ(image.getHeight(), kind.png.height);
        // The size is always four bytes a pixel, whatever the source format: the 1-bit 3x1 picture
        // has one byte of row data and decodes to 12.
        EXPECT_EQ(image.getDataLen(), size_t(kind.png.width) * size_t(kind.png.height) * 4);
        EXPECT_EQ(image.hasAlpha(), kind.hasAlpha);
        EXPECT_EQ(pixelsOf(image), bytesOf(kind.expected));
    }
}

// Files from another encoder, found by bare name through a search path.
TEST_F(ImageTest, LoadsCommittedPicturesByName) {
    // The lookup needs both settings: the root is the test data directory, and "images" is
    // searched beneath it for the bare names below.
    FileUtils::getInstance()->setResourceRoot(testsupport::testDataDir());
    FileUtils::getInstance()->addSearchPath("images");
    const struct {
        const char* file;
        int width, height;
        std::vector<Color4> expected;
    } pictures[] = {
        {"rgba_3x2.png",
         3,
         2,
         {{255, 0, 0, 255},
          {0, 255, 0, 128},
          {0, 0, 255, 0},
          {10, 20, 30, 40},
          {255, 255, 255, 255},
          {200, 100, 50, 0}}},
        {"palette_trns_interlaced_3x3.png",
         3,
         3,
         {{0, 0, 0, 0},
          {255, 0, 0, 255},
          {0, 255, 0, 100},
          {0, 0, 255, 255},
          {0, 0, 0, 0},
          {255, 0, 0, 255},
          {0, 255, 0, 100},
          {0, 0, 255, 255},
          {0, 0, 0, 0}}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        Image* image = Image::createWithImageFile(picture.file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), picture.width);
        EXPECT_EQ(image->getHeight(), picture.height);
        EXPECT_EQ(pixelsOf(*image), bytesOf(picture.expected));
    }
    // A name that no search path resolves gives a null pointer, not an empty image.
    EXPECT_EQ(Image::createWithImageFile("no_such_picture.png"), nullptr);
}

// The sound file that the damaged ones are made from. It is 8-bit RGBA without a palette or other
// extras, so the image data directly follows the header chunk.
std::vector<uint8_t> validPng() {
    std::vector<uint8_t> pixels = randomRgba(6, 5, 3);
    return pngfixtures::encode(describe(6, 5, PNG_COLOR_TYPE_RGBA, 8, pixels));
}

// Declares a different size while leaving the image data as it was. The header chunk starts at
// byte 8, after the signature; its length and type take eight bytes, which puts the width at 16
// and the height at 20.
std::vector<uint8_t> withHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = validPng();
    pngfixtures::putBigEndian32(png, 16, width);
    pngfixtures::putBigEndian32(png, 20, height);
    // Without a matching CRC the file would be refused as corrupt before its declared size
    // mattered.
    pngfixtures::fixCrc(png, 8);
    return png;
}

TEST_F(ImageTest, MalformedInputFailsAndLeavesTheImageEmpty) {
    const std::vector<uint8_t> good = validPng();
    // findChunk() gives the position of the chunk's length field. The type follows at +4, the data
    // at +8 and the CRC right after the data.
    const size_t idat = pngfixtures::findChunk(good, "IDAT");
    ASSERT_NE(idat, std::string::npos);
    const size_t idatLength = pngfixtures::chunkLength(good, idat);

    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    inputs.push_back({"empty", {}});
    inputs.push_back({"signature only", {good.begin(), good.begin() + 8}});
    // Twenty bytes end just after the width, so the height and the rest of the header are absent.
    inputs.push_back({"truncated header", {good.begin(), good.begin() + 20}});
    inputs.push_back({"header without image data", {good.begin(), good.begin() + long(idat)}});
    // Keeps the chunk's length and type but only half of the data it promises.
    inputs.push_back({"truncated image data", {good.begin(), good.begin() + long(idat + 8 + idatLength / 2)}});

    std::vector<uint8_t> badHeaderCrc = good;
    // Byte 29 is the first of the header's CRC: 8 for the signature, 8 for length and type, 13 for
    // the header data. XOR with a nonzero value is certain to change it.
    badHeaderCrc[29] ^= 0x5a;
    inputs.push_back({"wrong header CRC", badHeaderCrc});
    std::vector<uint8_t> badDataCrc = good;
    badDataCrc[idat + 8 + idatLength] ^= 0x5a;
    inputs.push_back({"wrong image data CRC", badDataCrc});
    std::vector<uint8_t> garbage = good;
    // Only the data bytes change, while length and type stay valid. With the CRC fixed afterwards,
    // the checksum passes and the fault has to be found while decompressing.
    for (size_t i = idat + 8; i < idat + 8 + idatLength; ++i) garbage[i] = uint8_t(i * 37);
    pngfixtures::fixCrc(garbage, idat);
    inputs.push_back({"garbage image data with a valid CRC", garbage});

    const std::string text = "GIF89a: this is not a PNG file at all";
    inputs.push_back({"not a PNG", {text.begin(), text.end()}});
    inputs.push_back({"zero width", withHeader(0, 5)});
    inputs.push_back({"huge declared size", withHeader(100000, 100000)});
    // Each side alone is allowed here, but their product is above the pixel cap, so a check on the
    // sides only would let it through.
    inputs.push_back(
        {"largest width and height with little data", withHeader(Image::MAX_DIMENSION, Image::MAX_DIMENSION)});
    std::vector<uint8_t> badDepth = good;
    // Byte 24 is the bit depth, straight after the height. PNG knows only 1, 2, 4, 8 and 16.
    badDepth[24] = 3;
    pngfixtures::fixCrc(badDepth, 8);
    inputs.push_back({"impossible bit depth", badDepth});

    const uint8_t pixel[4] = {1, 2, 3, 4};
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        Image image;
        // The image is given a real pixel first, so expectEmpty() shows that the failed decode
        // discarded the old picture rather than never having had one.
        ASSERT_TRUE(image.initWithRawData(pixel, 1, 1));
        EXPECT_FALSE(image.initWithImageData(bytes.data(), bytes.size()));
        expectEmpty(image);

        // The same bytes go through the file route as well, where failure has to show as a null
        // pointer. Even the empty input is written as a file.
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes, dir.file("bad.png")));
        EXPECT_EQ(Image::createWithImageFile(dir.file("bad.png")), nullptr);
    }
}

// The cap itself is allowed and one more is not, on either axis. Decoding and raw input must agree
// on where the line lies.
TEST_F(ImageTest, RefusesPicturesWiderOrTallerThanTheCap) {
    const int cap = Image::MAX_DIMENSION;
    const struct {
        int width, height;
        bool accepted;
    } sizes[] = {{cap, 1, true}, {cap + 1, 1, false}, {1, cap + 1, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::vector<uint8_t> pixels(size_t(size.width) * size_t(size.height) * 4, 0x80);
        std::vector<uint8_t> file =
            pngfixtures::encode(describe(size.width, size.height, PNG_COLOR_TYPE_RGBA, 8, pixels));
        ASSERT_FALSE(file.empty());
        Image decoded;
        EXPECT_EQ(decoded.initWithImageData(file.data(), file.size()), size.accepted);
        Image raw;
        EXPECT_EQ(raw.initWithRawData(pixels.data(), size.width, size.height), size.accepted);
    }
}

// Covers the limit on the total: 4096x4096 is 16777216 pixels and passes, while 4097x4096 adds
// 4096 more and fails. The last size keeps its width at the side limit and is refused for its area
// alone.
TEST_F(ImageTest, RefusesPngsOfMorePixelsThanTheCap) {
    // One bit a pixel keeps the files small however many pixels they hold.
    const struct {
        int width, height;
        bool accepted;
    } sizes[] = {{4096, 4096, true}, {4097, 4096, false}, {Image::MAX_DIMENSION, 1025, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Ties the table to the constant, so changing MAX_PIXELS fails here with a clear cause
        // instead of in the decoder checks.
        ASSERT_EQ(long(size.width) * size.height <= Image::MAX_PIXELS, size.accepted);
        // Rounds each row up to whole bytes: 4096 pixels take 512 bytes and 4097 take 513.
        const std::vector<uint8_t> rows(size_t(size.width + 7) / 8 * size_t(size.height), 0xa5);
        const std::vector<uint8_t> file =
            pngfixtures::encode(describe(size.width, size.height, PNG_COLOR_TYPE_GRAY, 1, rows));
        ASSERT_FALSE(file.empty());
        Image decoded;
        EXPECT_EQ(decoded.initWithImageData(file.data(), file.size()), size.accepted);
        EXPECT_EQ(decoded.getWidth(), size.accepted ? size.width : 0);
    }
}

// A text chunk spliced in after the header, claiming `claimed` bytes and holding `text`.
std::vector<uint8_t> withTextChunk(uint32_t claimed, const std::string& text) {
    std::vector<uint8_t> png = validPng();
    // Length, type, data, CRC; sized at once (GCC 12 misreads inserts into a short vector).
    std::vector<uint8_t> chunk(4 + 4 + text.size() + 4, 0);
    // The array also holds a terminating zero, so exactly four characters are copied below.
    const char type[] = "zTXt";
    std::copy(type, type + 4, chunk.begin() + 4);
    std::copy(text.begin(), text.end(), chunk.begin() + 8);
    pngfixtures::putBigEndian32(chunk, 0, claimed);
    // fixCrc() trusts the stored length to find where the CRC goes, so with an overstated length
    // it would read and write beyond this small vector. In those cases the CRC stays zero.
    if (claimed == text.size()) pngfixtures::fixCrc(chunk, 0);
    // Signature of 8 bytes, 12 for the header chunk's length, type and CRC, and 13 for its data:
    // the new chunk goes in at byte 33.
    const size_t afterHeader = 8 + 12 + 13;
    png.insert(png.begin() + long(afterHeader), chunk.begin(), chunk.end());
    return png;
}

TEST_F(ImageTest, AChunkClaimingMoreThanTheFileHoldsIsRefusedBeforeItIsRead) {
    std::vector<std::string> lines;
    // Remembered because the setting is global and has to be put back at the end.
    const bool diagnosticsWereOn = engine::diagnosticsEnabled();
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const struct {
        uint32_t claimed;
        // "Comment" has seven characters, so 7 is the honest claim. Claiming 8 shifts the reading
        // of every later chunk by one byte, which makes the next length field take in a letter of
        // the type and come out far too large. The last value exceeds the file by itself.
        bool decodes;
    } cases[] = {{7, true}, {8, false}, {0x67414d41, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        lines.clear();
        const std::vector<uint8_t> png = withTextChunk(c.claimed, "Comment");
        Image image;
        EXPECT_EQ(image.initWithImageData(png.data(), png.size()), c.decodes);
        // Refused from the list of chunks: libpng, which would allocate what is claimed, never sees it.
        const bool refusedUnread = lines.size() == 1 && lines[0].find("runs past its end") != std::string::npos;
        // Exactly one log line with the expected wording must appear when the file is refused, and
        // must not when it decodes. Failing for some other reason would not pass.
        EXPECT_EQ(refusedUnread, !c.decodes) << (lines.empty() ? "" : lines[0]);
    }
    // The sink refers to the local vector, so it has to be removed before the function returns.
    // The loop uses only EXPECT checks, which do not return early and skip this.
    engine::setLogSink(nullptr);
    engine::setDiagnosticsEnabled(diagnosticsWereOn);
}

TEST_F(ImageTest, RawDataIsCopiedAndPixelsAreAddressedFromTheTopRow) {
    std::vector<uint8_t> pixels =
        bytesOf({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}});
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 3, 2));
    // Changing the source after the init must not reach the image: getPixel(0, 0) below still has
    // to give 1 for red.
    pixels[0] = 99;
    EXPECT_EQ(image.getDataLen(), 24u);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.getPixel(0, 0), Color4(1, 2, 3, 4));
    EXPECT_EQ(image.getPixel(2, 0), Color4(9, 10, 11, 12));
    EXPECT_EQ(image.getPixel(0, 1), Color4(13, 14, 15, 16));
    EXPECT_EQ(image.getPixel(2, 1), Color4(21, 22, 23, 24));
    // One step beyond each of the four edges of the 3x2 picture. Such coordinates give the
    // transparent colour instead of reading outside the buffer.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        EXPECT_EQ(image.getPixel(x, y), Color4::TRANSPARENT) << x << "," << y;
    }

    // A failed init also clears the picture that the same object held until now.
    EXPECT_FALSE(image.initWithRawData(nullptr, 3, 2));
    expectEmpty(image);
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 0, 2));
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 3, -1));
    // With no pixels at all, even 0,0 lies outside and gives the transparent colour.
    EXPECT_EQ(image.getPixel(0, 0), Color4::TRANSPARENT);
}

} // namespace
