// Pictures decoded off the main thread: made while the main thread only waits, handed back
// through its queue in the order asked for, a broken file giving no picture and one diagnostic
// there; and a PNG's size read from its header alone.
#include "PngFixtures.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Image;
using engine::ImageDecoder;
using engine::MainThreadQueue;

std::vector<uint8_t> opaquePng(int width, int height) {
    pngfixtures::PngDescription d;
    d.width = width;
    d.height = height;
    d.colorType = PNG_COLOR_TYPE_RGBA;
    d.rows.assign(size_t(width) * size_t(height) * 4, 0xff);
    return pngfixtures::encode(d);
}

// Real time bounds only a decoder that never answers.
bool waitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Decoded {
    int width = -1;
    std::thread::id thread;
};

class ImageDecoderTest : public ::testing::Test {
protected:
    void TearDown() override {
        MainThreadQueue::getInstance()->drain();
        engine::AutoreleasePool::getInstance()->clear();
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(diagnosticsWereOn);
    }

    std::vector<Decoded> results;
    const bool diagnosticsWereOn = engine::diagnosticsEnabled();
};

TEST_F(ImageDecoderTest, DecodesWhileTheMainThreadOnlyWaitsAndHandsThePictureBackThroughItsQueue) {
    MainThreadQueue* queue = MainThreadQueue::getInstance();
    queue->drain();
    ImageDecoder::getInstance()->decode(opaquePng(300, 200), [this](Image* image) {
        results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getHeight(), 200);
        EXPECT_EQ(image->getPixel(299, 199).a, 255);
    });
    EXPECT_TRUE(results.empty()) << "never inside the call";
    // Nothing here decodes: the picture is made elsewhere and waits for the main thread.
    ASSERT_TRUE(waitFor([queue] { return queue->pending() > 0; }));
    EXPECT_TRUE(results.empty());
    queue->drain();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].width, 300);
    EXPECT_EQ(results[0].thread, std::this_thread::get_id());
}

TEST_F(ImageDecoderTest, AnswersInOrderAndABrokenPngGivesNoPictureAndOneDiagnostic) {
    std::vector<std::string> lines;
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<uint8_t> broken = opaquePng(40, 40);
    broken.resize(broken.size() / 2);
    for (std::vector<uint8_t> png : {opaquePng(2, 2), broken, opaquePng(3, 3)})
        ImageDecoder::getInstance()->decode(std::move(png), [this](Image* image) {
            results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
        });
    ASSERT_TRUE(waitFor([this] {
        MainThreadQueue::getInstance()->drain();
        return results.size() == 3;
    }));
    EXPECT_EQ(results[0].width, 2);
    EXPECT_EQ(results[1].width, 0);
    EXPECT_EQ(results[2].width, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Image: "), std::string::npos) << lines[0];
}

TEST(PngSize, IsReadFromTheHeaderAlone) {
    std::vector<uint8_t> png = opaquePng(513, 7);
    int width = 0, height = 0;
    ASSERT_TRUE(Image::readPngSize(png.data(), 24, width, height)) << "the first 24 bytes are enough";
    EXPECT_EQ(width, 513);
    EXPECT_EQ(height, 7);

    pngfixtures::putBigEndian32(png, 16, 0xffffffffu);
    ASSERT_TRUE(Image::readPngSize(png.data(), png.size(), width, height));
    EXPECT_EQ(width, INT32_MAX) << "beyond the format's 31 bits";

    const std::string text = "GIF89a, or anything else at all";
    EXPECT_FALSE(Image::readPngSize(reinterpret_cast<const uint8_t*>(text.data()), text.size(), width, height));
    EXPECT_FALSE(Image::readPngSize(png.data(), 23, width, height));
    EXPECT_FALSE(Image::readPngSize(nullptr, 0, width, height));
}

} // namespace
