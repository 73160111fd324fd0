// Pictures decoded off the main thread: made while the main thread only waits, handed back
// through its queue in the order asked for, a broken file giving no picture and one diagnostic
// there; and a PNG's size read from its header alone.
#include "PngFixtures.h"
#include "support/TempDir.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <fstream>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Image;
using engine::ImageDecoder;
using engine::MainThreadQueue;

// Runs ImageDecoder's decode, decodeFile and save against pictures encoded in memory, and checks
// what its callbacks report. Most decode tests push one Decoded per answer into the fixture's
// results, recording the width and the thread that ran the callback. Answers reach a test when the
// main thread drains MainThreadQueue, either in a polling loop built on waitFor or through
// finishAll, so results is written and read on one thread and has no lock. Many callbacks capture
// the fixture or a local of the test, so whatever is queued has to be drained while those still
// exist.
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
    // The steady clock cannot jump when the system time is set, so the ten seconds are really ten
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The predicate runs again on each pass, about once a millisecond, and some callers drain the
    // queue inside it, so it does work as well as test. The deadline is looked at after it has
    // said no, so a result that is already there counts even when time is up.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Decoded {
    // A callback that got no picture stores 0, so -1 would mean an entry that nobody filled in.
    int width = -1;
    std::thread::id thread;
};

class ImageDecoderTest : public ::testing::Test {
protected:
    // Draining comes first because queued callbacks capture this and write to results, which die
    // with the fixture. Clearing the pool after it also covers objects those callbacks
    // autoreleased. The sink is taken out because the lambdas set by the tests refer to a vector
    // local to the test body.
    void TearDown() override {
        MainThreadQueue::getInstance()->drain();
        engine::AutoreleasePool::getInstance()->clear();
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(diagnosticsWereOn);
    }

    std::vector<Decoded> results;
    // Read when the fixture is constructed, before a test body can turn diagnostics on, so
    // TearDown puts back the setting the test found.
    const bool diagnosticsWereOn = engine::diagnosticsEnabled();
};

TEST_F(ImageDecoderTest, DecodesWhileTheMainThreadOnlyWaitsAndHandsThePictureBackThroughItsQueue) {
    MainThreadQueue* queue = MainThreadQueue::getInstance();
    // Work left in the queue by anything earlier would make pending() positive before this decode
    // had finished.
    queue->drain();
    ImageDecoder::getInstance()->decode(opaquePng(300, 200), [this](Image* image) {
        // Recorded before the assertion, because ASSERT_TRUE returns from the lambda on a null
        // picture and the answer would otherwise leave no trace.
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
    // Half the bytes are dropped, so the file still starts like a PNG but ends early.
    broken.resize(broken.size() / 2);
    // The loop variable is a copy because the elements of an initializer list are const and could
    // not be moved from.
    for (std::vector<uint8_t> png : {opaquePng(2, 2), broken, opaquePng(3, 3)})
        ImageDecoder::getInstance()->decode(std::move(png), [this](Image* image) {
            results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
        });
    // Draining inside the predicate runs the callbacks on this thread, so results grows between
    // two looks at its size.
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

// A large picture asked for first takes longest on its worker; the small ones after it, done
// sooner on the others, still wait for it.
TEST_F(ImageDecoderTest, WorkDoneSoonerOnAnotherWorkerStillAnswersAfterTheWorkAskedBeforeIt) {
    // 2048 x 2048 x 4 is 16 MiB of pixels to unpack, against 4 to 12 bytes for the pictures that
    // follow.
    ImageDecoder::getInstance()->decode(opaquePng(2048, 2048), [this](Image* image) {
        results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
    });
    for (int width : {1, 2, 3})
        ImageDecoder::getInstance()->decode(opaquePng(width, 1), [this](Image* image) {
            results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
        });
    ASSERT_TRUE(waitFor([this] {
        MainThreadQueue::getInstance()->drain();
        return results.size() == 4;
    }));
    std::vector<int> widths;
    for (const Decoded& d : results) widths.push_back(d.width);
    EXPECT_EQ(widths, (std::vector<int>{2048, 1, 2, 3}));
}

TEST_F(ImageDecoderTest, FinishingAllHandsEveryResultOverAtOnceInOrder) {
    for (int width : {5, 6, 7})
        ImageDecoder::getInstance()->decode(opaquePng(width, 4), [this](Image* image) {
            results.push_back({image ? image->getWidth() : 0, std::this_thread::get_id()});
        });
    // Either condition may hold, depending on how fast the workers are: the pictures are still
    // being made, or they are made and wait in the queue.
    EXPECT_TRUE(ImageDecoder::getInstance()->isBusy() || MainThreadQueue::getInstance()->pending() > 0);
    ImageDecoder::getInstance()->finishAll();
    EXPECT_FALSE(ImageDecoder::getInstance()->isBusy());
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].width, 5);
    EXPECT_EQ(results[2].width, 7);
}

TEST(ImageWorkers, AreOnePerCoreAndAtMostFour) {
    // A core count of 0, which std::thread::hardware_concurrency may return when it cannot tell,
    // must still give one worker.
    const std::pair<unsigned, unsigned> rows[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {15, 4}};
    for (const auto& [cores, workers] : rows) EXPECT_EQ(ImageDecoder::workersFor(cores), workers) << cores;
}

// The file is written whole through the atomic write, off the main thread; the picture is held
// until the answer, which comes on the main thread.
TEST_F(ImageDecoderTest, SavesAPictureOffTheMainThreadAndAnswersOnceTheFileIsInPlace) {
    testsupport::TempDir folder;
    engine::RefPtr<Image> picture(Image::create());
    std::vector<uint8_t> pixels(size_t(64) * 32 * 4);
    // The product wraps at 256, so byte 37 is 259 - 256 = 3. Alpha varies too (21, 49, 77 for the
    // first three pixels), so the comparison after reading back also shows that colours under
    // partial alpha survive unchanged.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    ASSERT_TRUE(picture->initWithRawData(pixels.data(), 64, 32));
    // Used as a baseline, so the checks below do not depend on how many references create() leaves
    // on the picture.
    const uint32_t held = picture->getReferenceCount();
    std::vector<bool> answers;
    const std::string path = folder.file("saved.png");
    ImageDecoder::getInstance()->save(picture.get(), path, true, Image::PngCompression::FAST,
                                      [&answers](bool saved) { answers.push_back(saved); });
    EXPECT_EQ(picture->getReferenceCount(), held + 1) << "held while it is being written";
    EXPECT_TRUE(answers.empty()) << "never inside the call";
    ImageDecoder::getInstance()->finishAll();
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(picture->getReferenceCount(), held);
    engine::RefPtr<Image> read(Image::createWithImageFile(path));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<uint8_t>(read->getData(), read->getData() + read->getDataLen()), pixels);

    std::vector<std::string> lines;
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // Nothing creates the folder "missing", so the write has to fail; answers still holds the true
    // from the first save.
    ImageDecoder::getInstance()->save(picture.get(), folder.file("missing/saved.png"), true,
                                      Image::PngCompression::FAST, [&answers](bool saved) { answers.push_back(saved); });
    ImageDecoder::getInstance()->finishAll();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing/saved.png"), std::string::npos) << lines[0];
    EXPECT_EQ(picture->getReferenceCount(), held);
}

// What the renderer would upload, made on the worker; anyone who may write the pixels drops it.
TEST_F(ImageDecoderTest, APictureForATextureComesWithItsPremultipliedCopy) {
    testsupport::TempDir folder;
    pngfixtures::PngDescription d;
    d.width = 2;
    d.height = 1;
    d.colorType = PNG_COLOR_TYPE_RGBA;
    d.rows = {200, 100, 50, 128, 255, 255, 255, 0};
    const std::vector<uint8_t> png = pngfixtures::encode(d);
    const std::string path = folder.file("half.png");
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the decoder opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    engine::RefPtr<Image> decoded;
    ImageDecoder::getInstance()->decodeFile(path, true, [&decoded](Image* image) { decoded = image; });
    ImageDecoder::getInstance()->finishAll();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getPixel(0, 0), engine::Color4(200, 100, 50, 128)) << "the picture itself is as in the file";
    std::unique_ptr<uint8_t[]> upload = decoded->takePremultipliedData();
    ASSERT_TRUE(upload);
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is about 100.4, stored as 100, and 50
    // gives 25. The second pixel is white with alpha 0, so its colour becomes 0 as well.
    EXPECT_EQ(std::vector<uint8_t>(upload.get(), upload.get() + 8), (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
    EXPECT_FALSE(decoded->takePremultipliedData()) << "taken once";

    decoded->preparePremultiplied();
    decoded->getData()[0] = 0;
    EXPECT_FALSE(decoded->takePremultipliedData()) << "the pixels may have changed";
}

TEST(PngSize, IsReadFromTheHeaderAlone) {
    std::vector<uint8_t> png = opaquePng(513, 7);
    int width = 0, height = 0;
    // 24 bytes are the 8-byte signature, the 4-byte chunk length, the 4-byte type, and 4 bytes
    // each for width and height. 513 needs two bytes, so a wrong byte order would show.
    ASSERT_TRUE(Image::readPngSize(png.data(), 24, width, height)) << "the first 24 bytes are enough";
    EXPECT_EQ(width, 513);
    EXPECT_EQ(height, 7);

    // The width starts at offset 16. The chunk's CRC is left as it was, and the read still has to
    // succeed.
    pngfixtures::putBigEndian32(png, 16, 0xffffffffu);
    ASSERT_TRUE(Image::readPngSize(png.data(), png.size(), width, height));
    EXPECT_EQ(width, INT32_MAX) << "beyond the format's 31 bits";

    const std::string text = "GIF89a, or anything else at all";
    // The text is 31 bytes long, so it is refused for its signature and not for its length; the
    // next check is one byte short of the height's end.
    EXPECT_FALSE(Image::readPngSize(reinterpret_cast<const uint8_t*>(text.data()), text.size(), width, height));
    EXPECT_FALSE(Image::readPngSize(png.data(), 23, width, height));
    EXPECT_FALSE(Image::readPngSize(nullptr, 0, width, height));
}

} // namespace
