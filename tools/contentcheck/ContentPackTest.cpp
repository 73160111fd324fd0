// The generated content pack, read the way the game reads it: through the resource search
// paths, with the engine's own loaders, and with diagnostics collected, so a lookup that fails
// while a file loads (a picture, a particle file, a nested layout, a node path) fails the check.

#include "support/HeadlessFixture.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::FileUtils;

std::vector<std::string> manifest() {
    std::ifstream in(std::string(PS_CONTENT_DIR) + "manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

std::vector<std::string> packFiles(const std::string& extension) {
    std::vector<std::string> names;
    for (const std::string& name : manifest())
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(name);
    return names;
}

// Walks the stream frame by frame: after an optional ID3v2 tag, every byte up to an optional
// ID3v1 tag must belong to a whole MPEG audio layer III frame. Returns the frame count, or 0
// with `problem` set.
int countMp3Frames(const std::vector<uint8_t>& data, std::string& problem) {
    size_t at = 0;
    if (data.size() >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        at = 10 + ((size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | size_t(data[9]));
    size_t end = data.size();
    if (end >= 128 && data[end - 128] == 'T' && data[end - 127] == 'A' && data[end - 126] == 'G') end -= 128;
    static const int BITRATES_V1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int BITRATES_V2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int RATES_V1[] = {44100, 48000, 32000};
    int frames = 0;
    while (at < end) {
        if (end - at < 4 || data[at] != 0xFF || (data[at + 1] & 0xE0) != 0xE0) {
            problem = "no frame header at byte " + std::to_string(at);
            return 0;
        }
        const int version = (data[at + 1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layer = (data[at + 1] >> 1) & 3;   // 1: layer III
        const int bitrateIndex = data[at + 2] >> 4;
        const int rateIndex = (data[at + 2] >> 2) & 3;
        const int padding = (data[at + 2] >> 1) & 1;
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            problem = "bad frame header at byte " + std::to_string(at);
            return 0;
        }
        const int rate = RATES_V1[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        const size_t length = version == 3 ? 144000u * BITRATES_V1[bitrateIndex] / rate + padding
                                           : 72000u * BITRATES_V2[bitrateIndex] / rate + padding;
        if (at + length > end) {
            problem = "the frame at byte " + std::to_string(at) + " is cut short";
            return 0;
        }
        at += length;
        ++frames;
    }
    if (frames == 0) problem = "no frames";
    return frames;
}

// Diagnostics switched on and collected while it lives.
class Diagnostics {
public:
    Diagnostics() : _wasEnabled(engine::diagnosticsEnabled()) {
        engine::setDiagnosticsEnabled(true);
        engine::setLogSink([this](const std::string& line) { _lines += line + "\n"; });
    }
    ~Diagnostics() {
        engine::setLogSink(nullptr);
        engine::setDiagnosticsEnabled(_wasEnabled);
    }
    // Everything reported since the last call.
    std::string take() { return std::exchange(_lines, std::string()); }

private:
    bool _wasEnabled;
    std::string _lines;
};

class ContentPackTest : public ::testing::Test {
protected:
    ContentPackTest() {
        // The folders the game searches after the root, in its order.
        for (const char* path : {"common", "sound", "particle"}) FileUtils::getInstance()->addSearchPath(path);
    }

    testsupport::Headless bed{{1080, 1920}, PS_CONTENT_DIR};
    Diagnostics diagnostics;
};

TEST_F(ContentPackTest, HoldsEveryFileOfItsManifest) {
    const std::vector<std::string> names = manifest();
    ASSERT_FALSE(names.empty()) << "no manifest in " << PS_CONTENT_DIR;
    for (const std::string& name : names)
        EXPECT_FALSE(FileUtils::getInstance()->getDataFromFile(std::string(PS_CONTENT_DIR) + name).empty()) << name;
}

TEST_F(ContentPackTest, ResolvesTheNamesTheGameStartsWith) {
    // Pictures the game scales by formula must have the sizes the formulas assume: the banner
    // strip is scaled by a tenth of the window, the curtain and the logo by the design size.
    struct Expected {
        const char* name;
        int width, height; // 0 × 0: any
    };
    const Expected table[] = {
        {"hei.png", 10, 10},
        {"ads.png", 0, 0},
        {"common/hui.png", 0, 0},
        {"loader/logo.png", 680, 1210},
        {"loader/loading.png", 680, 1210},
    };
    for (const Expected& e : table) {
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(e.name)) << e.name;
        if (e.width) {
            EXPECT_EQ(image.getWidth(), e.width) << e.name;
            EXPECT_EQ(image.getHeight(), e.height) << e.name;
        }
    }
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("sound/bg.mp3"));
    EXPECT_EQ(diagnostics.take(), "");
}

TEST_F(ContentPackTest, TheBannerStripIsOpaqueBlack) {
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile("hei.png"));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const engine::Color4 pixel = image.getPixel(x, y);
            ASSERT_TRUE(pixel.r == 0 && pixel.g == 0 && pixel.b == 0 && pixel.a == 255) << x << "," << y;
        }
}

TEST_F(ContentPackTest, EveryPictureDecodesAndShowsSomething) {
    for (const std::string& name : packFiles(".png")) {
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(name)) << name;
        bool visible = false;
        for (size_t i = 3; i < image.getDataLen() && !visible; i += 4) visible = image.getData()[i] > 0;
        EXPECT_TRUE(visible) << name << " is fully transparent";
    }
    EXPECT_EQ(diagnostics.take(), "");
}

TEST_F(ContentPackTest, EveryLayoutLoadsWithEveryLookupFound) {
    for (const std::string& name : packFiles(".csb")) {
        engine::Node* root = engine::LayoutReader::createNode(name);
        // A rejected file loads as an empty node, and every layout source names its root.
        if (root->getName().empty()) {
            ADD_FAILURE() << name << " was rejected:\n" << diagnostics.take();
            continue;
        }
        engine::Timeline* timeline = engine::LayoutReader::createTimeline(name);
        bed.scene()->addChild(root);
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
        bed.frame();
        root->removeFromParent();
        EXPECT_EQ(diagnostics.take(), "") << name;
    }
}

TEST_F(ContentPackTest, EveryParticleFileEmits) {
    for (const std::string& name : packFiles(".plist")) {
        engine::ParticleSystem* system = engine::ParticleSystem::create(name);
        if (system->getTotalParticles() == 0) {
            ADD_FAILURE() << name << " was rejected:\n" << diagnostics.take();
            continue;
        }
        bed.scene()->addChild(system);
        bed.advance(0.5f);
        EXPECT_GT(system->getParticleCount(), 0) << name;
        system->removeFromParent();
        EXPECT_EQ(diagnostics.take(), "") << name;
    }
}

TEST_F(ContentPackTest, EverySoundIsAStreamOfWholeMp3Frames) {
    const std::vector<std::string> sounds = packFiles(".mp3");
    EXPECT_FALSE(sounds.empty());
    for (const std::string& name : sounds) {
        std::string problem;
        EXPECT_GT(countMp3Frames(FileUtils::getInstance()->getDataFromFile(name), problem), 1)
            << name << ": " << problem;
    }
}

} // namespace
