/*
 * Checks how TextureCache finds, shares, drops and prefetches textures, and how a Texture2D
 * relates to its image and its file. Reference counts are the main evidence: the cache holds one
 * reference on a texture, the texture holds one on its image, and the tests compare counts to see
 * who let go. The cache and FileUtils are singletons that outlive a test, so the fixture points
 * FileUtils at the committed pictures before each test and empties both afterwards. The prefetch
 * tests also go through ImageDecoder, whose results become cached textures on the main thread.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::FileUtils;
using engine::Image;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;

const char* const PICTURE = "rgba_3x2.png"; // committed, in tests/data/images

// The new image starts with one reference and the RefPtr adds a second, so the release leaves
// exactly one. Releasing before the RefPtr took hold would destroy the image.
RefPtr<Image> rawImage(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0x7f);
    auto* image = new Image();
    image->initWithRawData(pixels.data(), width, height);
    RefPtr<Image> held(image);
    image->release(); // counts then read as the references that the test and the engine hold
    return held;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        files->reset();
        files->setResourceRoot(testsupport::testDataDir());
        // With "images" as a search path, the bare name in PICTURE resolves, while "images/" plus
        // that name still resolves from the root.
        files->addSearchPath("images");
    }
    void TearDown() override {
        // Textures left here would be found by the next test under the same key, and its counts
        // would start wrong.
        cache->removeAllTextures();
        files->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, TextureHoldsItsImageAndMeasuresOnePointPerPixel) {
    RefPtr<Image> image = rawImage(5, 3);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image.get()));
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), engine::Size(5, 3));
    EXPECT_EQ(texture->getImage(), image.get());
    // One reference is the test's RefPtr and the other is the texture's; the release below
    // destroys the texture, which gives its own back.
    EXPECT_EQ(image->getReferenceCount(), 2u);
    texture->release();
    EXPECT_EQ(image->getReferenceCount(), 1u);

    // An image that was created but never given pixels is refused in the same way as no image.
    EXPECT_EQ(Texture2D::createWithImage(Image::create()), nullptr);
    EXPECT_EQ(Texture2D::createWithImage(nullptr), nullptr);
}

TEST_F(TextureCacheTest, OneFileThroughSeveralNamesIsOneTexture) {
    Texture2D* texture = cache->addImage(PICTURE);
    ASSERT_NE(texture, nullptr);
    const std::string fullPath = testsupport::testDataDir() + "images/" + PICTURE;
    EXPECT_EQ(cache->addImage(std::string("images/") + PICTURE), texture);
    EXPECT_EQ(cache->addImage(fullPath), texture);
    EXPECT_EQ(cache->getTextureForKey(PICTURE), texture);
    EXPECT_EQ(cache->getTextureForKey(fullPath), texture);
    // Three calls of addImage leave the count at 1: the returned pointer is borrowed from the
    // cache, and a caller that wants to keep it must retain it.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getImage()->getPixel(1, 0), engine::Color4(0, 255, 0, 128));
}

TEST_F(TextureCacheTest, MissingOrCorruptPictureGivesNoTextureAndADiagnostic) {
    testsupport::TempDir dir;
    const std::string corrupt = dir.file("corrupt.png");
    // The signature is intact, but the file stops after three of the four bytes of the first
    // chunk's length, so it passes for a PNG until it is decoded.
    ASSERT_TRUE(files->writeDataToFile({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0}, corrupt));

    std::vector<std::string> lines;
    const bool diagnosticsWereOn = engine::diagnosticsEnabled();
    engine::setDiagnosticsEnabled(true);
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (const std::string& name : {std::string("missing.png"), corrupt}) {
        SCOPED_TRACE(name);
        lines.clear();
        EXPECT_EQ(cache->addImage(name), nullptr);
        // A failed load must leave no entry behind under the name.
        EXPECT_EQ(cache->getTextureForKey(name), nullptr);
        bool named = false;
        // Other lines may be logged too; it is enough that one of them names the picture.
        for (const std::string& line : lines) named = named || line.find(name) != std::string::npos;
        EXPECT_TRUE(named);
    }
    // The sink writes to the local vector, so it is removed before that goes out of scope.
    engine::setLogSink(nullptr);
    engine::setDiagnosticsEnabled(diagnosticsWereOn);
}

TEST_F(TextureCacheTest, AnImageKeyIsTakenAsGivenAndKeepsItsFirstTexture) {
    RefPtr<Image> first = rawImage(2, 2);
    RefPtr<Image> second = rawImage(4, 4);
    Texture2D* texture = cache->addImage(first.get(), "captured");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage(second.get(), "captured"), texture);
    EXPECT_EQ(texture->getImage(), first.get());
    // A count of 1 shows that the second image was ignored and not held by a texture made and then
    // thrown away.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("captured"), texture);
    EXPECT_EQ(cache->addImage(nullptr, "nothing"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("nothing"), nullptr);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesThatNobodyElseHolds) {
    Texture2D* shown = cache->addImage(PICTURE);
    RefPtr<Image> capturedImage = rawImage(2, 2);
    Texture2D* unused = cache->addImage(capturedImage.get(), "captured");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(unused, nullptr);
    shown->retain(); // as a sprite showing it would

    // "captured" has the cache's reference alone and goes; the shown texture has two, the cache's
    // and the test's, and stays until the release below.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("captured"), nullptr);
    EXPECT_EQ(capturedImage->getReferenceCount(), 1u); // the texture is gone and let its image go
    EXPECT_EQ(cache->getTextureForKey(PICTURE), shown);
    EXPECT_EQ(shown->getReferenceCount(), 2u);

    shown->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(PICTURE), nullptr);
}

TEST_F(TextureCacheTest, RemovalDropsTheCachesReferenceOnly) {
    // The three ways of removal must behave alike; the first asks under a different name than the
    // one used to load.
    const std::pair<const char*, std::function<void(Texture2D*)>> removals[] = {
        {"by key, through another name", [&](Texture2D*) { cache->removeTextureForKey("images/rgba_3x2.png"); }},
        {"by texture", [&](Texture2D* texture) { cache->removeTexture(texture); }},
        {"all", [&](Texture2D*) { cache->removeAllTextures(); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        RefPtr<Texture2D> held(cache->addImage(PICTURE));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->getReferenceCount(), 2u);
        remove(held.get());
        EXPECT_EQ(held->getReferenceCount(), 1u);
        EXPECT_EQ(cache->getTextureForKey(PICTURE), nullptr);
        // The old texture is still held here, so its address cannot be reused and a different
        // pointer really means a new texture.
        Texture2D* reloaded = cache->addImage(PICTURE);
        EXPECT_NE(reloaded, held.get());
        cache->removeAllTextures();
    }
}

// Asked for ahead, a picture is decoded on a worker, premultiplied there for its upload; a
// sprite that asks for it before it has arrived waits for that decode rather than making another.
TEST_F(TextureCacheTest, APrefetchedPictureIsDecodedOnceOffTheMainThreadAndWaitedForWhenAskedEarly) {
    cache->prefetch({PICTURE, "no_such_picture.png"});
    EXPECT_TRUE(cache->isPrefetching());
    Texture2D* texture = cache->addImage(PICTURE);
    ASSERT_NE(texture, nullptr);
    // The missing name was asked for in the same call, so its failure must also be settled and not
    // leave the prefetch open.
    EXPECT_FALSE(cache->isPrefetching());
    EXPECT_TRUE(texture->getImage()->takePremultipliedData()) << "made by the worker, not decoded again here";
    EXPECT_EQ(texture->getImage()->getPixel(1, 0), engine::Color4(0, 255, 0, 128));
    EXPECT_EQ(cache->addImage(PICTURE), texture);

    cache->prefetch({PICTURE});
    EXPECT_FALSE(cache->isPrefetching()) << "a cached picture is not decoded again";
}

TEST_F(TextureCacheTest, APrefetchedPictureArrivesAsACachedTextureInALaterFrameStep) {
    cache->prefetch({PICTURE});
    EXPECT_EQ(cache->getTextureForKey(PICTURE), nullptr) << "never inside the call";
    // Stands in for a later frame: it waits for the worker and runs the queued answer on this
    // thread, which puts the texture in the cache.
    engine::ImageDecoder::getInstance()->finishAll();
    Texture2D* texture = cache->getTextureForKey(PICTURE);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the cache's alone, so the purge may drop it";
}

TEST_F(TextureCacheTest, ATextureOfAFileKnowsItsFileUntilItsPixelsAreChanged) {
    Texture2D* file = cache->addImage(PICTURE);
    RefPtr<Image> capturedImage = rawImage(2, 2);
    Texture2D* made = cache->addImage(capturedImage.get(), "captured");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(file->getSourceFile(), testsupport::testDataDir() + "images/" + PICTURE);
    EXPECT_EQ(made->getSourceFile(), "");

    // The write goes straight into the image's pixels, and markDirty then reports it to the
    // texture. After that the file can no longer supply these pixels, so the texture must go on
    // holding them.
    file->getImage()->getData()[0] = 7;
    file->markDirty();
    EXPECT_EQ(file->getSourceFile(), "") << "its pixels are no longer the file's, so they are kept";
    EXPECT_TRUE(file->holdsPixels());
}

} // namespace
