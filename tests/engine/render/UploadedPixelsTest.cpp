/*
 * Checks how long a texture keeps its pixels in memory after the renderer has uploaded them, and
 * where they come from when needed again. The tests put a textured sprite on the scene and run two
 * frames: the first uploads, and after the second a texture unchanged since its file was read has
 * let its pixels go. From then on getImage or a new renderer depends on that file still holding
 * the same picture. Pictures made or edited in memory have no file to match them, so they must
 * stay held.
 */
#include "RenderFixture.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

using rendertest::near;
using rendertest::pixelAt;

using UploadedPixels = rendertest::RenderTest;

constexpr int SIDE = 48; // three coverage cells a side

// Every pixel different, a transparent hole in the middle and a half-transparent band, so a
// picture drawn from anything but its own pixels shows.
std::string writePattern(const std::string& path) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // A coverage cell is 48 / 3 = 16 pixels wide, so cell (1, 1) spans pixels 16 to 31.
            // The hole spans 15 to 32 and covers that cell completely, which is why the first test
            // can expect EMPTY there.
            const bool hole = x >= 15 && x < 33 && y >= 15 && y < 33; // the middle cell and its rim
            const uint8_t alpha = hole ? 0 : y >= 40 ? 128 : 255;
            // Red gives the column and green the row, so no two pixels match. The largest product
            // is 47 * 5 = 235, so nothing wraps in a uint8_t.
            pixels.insert(pixels.end(), {uint8_t(x * 5), uint8_t(y * 5), uint8_t(255 - x * 2), alpha});
        }
    }
    RefPtr<Image> image(Image::create());
    image->initWithRawData(pixels.data(), SIDE, SIDE);
    image->saveToFile(path);
    return path;
}

Sprite* show(Scene* scene, Texture2D* texture) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    return sprite;
}

// Copies the bytes out, so that comparing two results checks the length and every byte, with no
// tolerance.
std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen());
}

TEST_F(UploadedPixels, AFileTextureLetsItsPixelsGoOnceDrawnAndReadsThemAgainWhenAsked) {
    TextureCache* cache = TextureCache::getInstance();
    const std::pair<const char*, std::function<Texture2D*(const std::string&)>> decodings[] = {
        {"decoded when asked", [cache](const std::string& path) { return cache->addImage(path); }},
        {"decoded ahead",
         [cache](const std::string& path) {
             cache->prefetch({path});
             // The decoding has to be finished before the cache is asked for the texture, or the
             // result would depend on timing.
             ImageDecoder::getInstance()->finishAll();
             return cache->getTextureForKey(path);
         }},
    };
    for (const auto& [name, decode] : decodings) {
        SCOPED_TRACE(name);
        // Each round has its own file name, because the cache is shared and would otherwise hand
        // the second round the texture of the first.
        const std::string path = writePattern(bed.writablePath() + name + ".png");
        // A separate decoding of the file, kept as the reference for what getImage must bring back
        // later.
        RefPtr<Image> file(Image::createWithImageFile(path));
        Texture2D* texture = decode(path);
        ASSERT_NE(texture, nullptr);
        Sprite* sprite = show(bed.scene(), texture);
        // Copied while the pixels are still held, to compare with the answer given without them.
        const Texture2D::Coverage before = texture->getCoverage();

        // The RefPtr keeps this frame alive while the next one is drawn.
        RefPtr<Image> first(drawFrame());
        EXPECT_TRUE(texture->holdsPixels()) << "the upload's frame still has them";
        RefPtr<Image> second(drawFrame());
        EXPECT_FALSE(texture->holdsPixels());
        EXPECT_EQ(pixelsOf(*first), pixelsOf(*second)) << "drawn the same without its pixels";
        EXPECT_EQ(texture->getCoverage().cells, before.cells);
        EXPECT_FALSE(texture->isOpaque());
        EXPECT_EQ(texture->getCoverage().at(1, 1), Texture2D::Cell::EMPTY) << "the hole is still known";

        Image* again = texture->getImage();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(pixelsOf(*again), pixelsOf(*file));
        EXPECT_EQ(again->getPixel(24, 24).a, 0) << "a pixel test on the hole still misses";
        // One frame is enough this time, since the texture is already uploaded.
        drawFrame();
        EXPECT_FALSE(texture->holdsPixels()) << "let go again at the renderer's next look";
        // The next round draws at the same point, and this sprite would show through its
        // transparent parts.
        sprite->removeFromParent();
    }
}

TEST_F(UploadedPixels, PicturesMadeOrChangedInMemoryKeepTheirPixels) {
    const Color4 blue(0, 0, 255, 255);
    const std::string path = rendertest::writePicture(bed.writablePath(), "red.png", 8, 8, Color4(255, 0, 0, 255));
    Texture2D* changed = TextureCache::getInstance()->addImage(path);
    Texture2D* made = rendertest::solidTexture(8, 8, blue);
    ASSERT_NE(changed, nullptr);
    show(bed.scene(), changed);
    // Moved away so that it does not cover the point where the changed texture is tested.
    show(bed.scene(), made)->setPosition(50, 50);
    Image* image = changed->getImage();
    // Overwrites the picture four bytes at a time, 8 * 8 = 64 pixels. The file stays red, so
    // reading it again would lose the blue.
    for (size_t i = 0; i < image->getDataLen(); i += 4) std::memcpy(image->getData() + i, &blue, 4);
    // Must follow the edit and come before the frame, so that the blue is what gets uploaded.
    changed->markDirty();

    drawFrame();
    Image* frame = drawFrame();
    EXPECT_TRUE(near(pixelAt(*frame, 100, 100), blue));
    EXPECT_TRUE(changed->holdsPixels());
    EXPECT_TRUE(made->holdsPixels());
    // The same pointer shows that the edited image was kept, not replaced by a new one.
    EXPECT_EQ(changed->getImage(), image);
}

TEST_F(UploadedPixels, AfterAContextLossEveryTexturePixelIsDrawnAgainExactly) {
    const std::string path = writePattern(bed.writablePath() + "pattern.png");
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    show(bed.scene(), texture);
    drawFrame();
    RefPtr<Image> before(drawFrame());
    // Without this the new renderer could upload from memory and the file would never be read.
    ASSERT_FALSE(texture->holdsPixels());

    // The context goes with its renderer; the next one has none of its textures.
    std::unique_ptr<SdlRenderer> fresh = SdlRenderer::create(SdlRenderer::Mode::OFFSCREEN, Size(WIDTH, HEIGHT));
    // Checked before the Director is switched, so a failure here leaves the shared renderer in
    // place.
    ASSERT_NE(fresh, nullptr) << SdlRenderer::lastError();
    Director::getInstance()->setRenderer(fresh.get());
    bed.frame();
    // Read after a single frame: the texture must already be complete in the first picture the new
    // renderer draws.
    RefPtr<Image> after(fresh->readPixels());
    bed.frame();
    EXPECT_FALSE(texture->holdsPixels());
    // The Director must have the shared renderer back before the fresh one is destroyed, or it
    // would be left pointing at a dead object.
    Director::getInstance()->setRenderer(renderer);
    fresh.reset();
    EXPECT_EQ(pixelsOf(*after), pixelsOf(*before));
}

TEST_F(UploadedPixels, AFileChangedOrGoneAfterTheUploadGivesNoPixelsAndADiagnostic) {
    const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
        {"corrupt",
         [](const std::string& path) {
             // Two bytes that no decoder can take for a picture, in a file that still exists.
             FileUtils::getInstance()->writeDataToFile({'n', 'o'}, path);
         }},
        {"another picture", [](const std::string& path) { writePattern(path); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string path =
            rendertest::writePicture(bed.writablePath(), std::string(name) + ".png", 8, 8, Color4(255, 0, 0, 255));
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        ASSERT_NE(texture, nullptr);
        show(bed.scene(), texture);
        drawFrame();
        drawFrame();
        ASSERT_FALSE(texture->holdsPixels());
        change(path);

        std::vector<std::string> lines;
        const bool diagnosticsWereOn = diagnosticsEnabled();
        setDiagnosticsEnabled(true);
        setLogSink([&](const std::string& line) { lines.push_back(line); });
        // An EXPECT, so that a failure still reaches the two lines that remove the sink, which
        // refers to the local `lines`, and restore the diagnostics setting.
        EXPECT_EQ(texture->getImage(), nullptr);
        setLogSink(nullptr);
        setDiagnosticsEnabled(diagnosticsWereOn);
        bool named = false;
        for (const std::string& line : lines) named = named || line.find(path) != std::string::npos;
        EXPECT_TRUE(named);
        EXPECT_TRUE(near(pixelAt(*drawFrame(), 100, 100), Color4(255, 0, 0, 255))) << "the uploaded copy still shows";
    }
}

} // namespace
