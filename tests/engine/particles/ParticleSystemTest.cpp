#include "support/HeadlessFixture.h"

#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// A particle property list; values that read as numbers are written as reals.
std::string plist(const Keys& keys) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : keys) {
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        const bool numeric = !value.empty() && end && *end == '\0';
        xml += "<key>" + key + "</key>";
        xml += numeric ? "<real>" + value + "</real>\n" : "<string>" + value + "</string>\n";
    }
    return xml + "</dict></plist>\n";
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Keys every fixture shares unless it gives its own: no variance, so counts and lifetimes
// are exact.
Keys base(Keys extra) {
    for (const auto& [key, value] : Keys{{"particleLifespan", "1"}, {"startParticleSize", "8"}, {"speed", "0"}}) {
        bool given = false;
        for (const auto& entry : extra) given = given || entry.first == key;
        if (!given) extra.emplace_back(key, value);
    }
    return extra;
}

class Particles : public testsupport::HeadlessTest {
protected:
    // Writes the fixture into the resource root's stand-in (the writable directory) and loads it.
    ParticleSystem* load(const Keys& keys, const std::string& name = "fx.plist") {
        writeFile(bed.writablePath() + name, plist(keys));
        return ParticleSystem::create(bed.writablePath() + name);
    }
    ParticleSystem* start(const Keys& keys) {
        ParticleSystem* system = load(keys);
        system->setSeed(1);
        bed.scene()->addChild(system);
        return system;
    }
};

struct EmissionCase {
    const char* name;
    Keys keys;
    bool autoRemove;
    float seconds;
    int particles;
    bool active;
    bool attached;
};

class Emission : public Particles, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(Emission, CountsParticlesAfterVirtualTime) {
    const EmissionCase& c = GetParam();
    RefPtr<ParticleSystem> system(start(c.keys));
    system->setAutoRemoveOnFinish(c.autoRemove);
    bed.advance(c.seconds);
    EXPECT_EQ(system->getParticleCount(), c.particles);
    EXPECT_EQ(system->isActive(), c.active);
    EXPECT_EQ(system->getParent() != nullptr, c.attached);
}

const Keys endless = base({{"maxParticles", "50"}, {"emissionRate", "30"}, {"duration", "-1"}});
const Keys finite = base({{"maxParticles", "50"}, {"emissionRate", "20"}, {"duration", "0.5"}});
const Keys radius = base({{"emitterType", "1"},
                          {"maxParticles", "50"},
                          {"emissionRate", "30"},
                          {"maxRadius", "100"},
                          {"minRadius", "0"},
                          {"rotatePerSecond", "90"}});

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Emission,
    ::testing::Values(EmissionCase{"EndlessGravityEmitsAtItsRate", endless, false, 1.0f, 30, true, true},
                      // Births and deaths balance once the first particles reach their lifespan.
                      EmissionCase{"EndlessGravityLevelsOff", endless, false, 3.0f, 30, true, true},
                      EmissionCase{"RadiusModeEmitsAtItsRate", radius, false, 1.0f, 30, true, true},
                      EmissionCase{"CapacityCapsTheCount",
                                   base({{"maxParticles", "10"}, {"emissionRate", "100"}, {"particleLifespan", "5"}}),
                                   false, 1.0f, 10, true, true},
                      // Without a rate the system keeps itself full: capacity over lifespan.
                      EmissionCase{"RateDefaultsToCapacityOverLifespan",
                                   base({{"maxParticles", "20"}, {"particleLifespan", "2"}}), false, 1.0f, 10, true,
                                   true},
                      EmissionCase{"FiniteStopsAfterItsDuration", finite, false, 1.0f, 10, false, true},
                      EmissionCase{"FiniteStaysWhenDoneWithoutAutoRemove", finite, false, 2.0f, 0, false, true},
                      // The last particle was born at 0.5 s and lives 1 s.
                      EmissionCase{"AutoRemoveWaitsForTheLastParticle", finite, true, 1.45f, 1, false, true},
                      EmissionCase{"AutoRemoveLeavesAfterDurationAndLife", finite, true, 1.55f, 0, false, false},
                      EmissionCase{"AutoRemoveNeverEndsAnEndlessSystem", endless, true, 3.0f, 30, true, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Particles, StoppedSystemLetsItsParticlesLiveOutTheirLife) {
    ParticleSystem* system =
        start(base({{"maxParticles", "5"}, {"emissionRate", "1000"}, {"particleLifespan", "0.5"}}));
    bed.frame();
    ASSERT_EQ(system->getParticleCount(), 5);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    bed.advance(0.4f);
    EXPECT_EQ(system->getParticleCount(), 5);
    bed.advance(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
    bed.advance(1.0f);
    EXPECT_EQ(system->getParticleCount(), 0) << "a stopped system emits nothing more";
    system->resetSystem();
    bed.frame();
    EXPECT_EQ(system->getParticleCount(), 5);
}

TEST_F(Particles, ShorteningTheDurationStopsAnEndlessSystem) {
    // The game stops its endless scan light this way and lets it remove itself.
    RefPtr<ParticleSystem> system(start(endless));
    system->setAutoRemoveOnFinish(true);
    bed.advance(0.5f);
    system->setDuration(0);
    const int before = system->getParticleCount();
    bed.frame();
    EXPECT_FALSE(system->isActive());
    EXPECT_LE(system->getParticleCount(), before);
    bed.advance(1.0f);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(Particles, GravityModeMovesParticlesAlongTheirThrow) {
    ParticleSystem* system = start(base({{"maxParticles", "1"},
                                         {"emissionRate", "1000"},
                                         {"particleLifespan", "5"},
                                         {"angle", "90"},
                                         {"speed", "100"},
                                         {"gravityx", "0"},
                                         {"gravityy", "-100"},
                                         {"positionType", "2"}}));
    bed.frame(); // born
    bed.advance(1.0f);
    std::vector<Vec2> at;
    system->getParticlePositions(at);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0].x, 0, 1e-3);
    EXPECT_NEAR(at[0].y, 100 * 1.0 - 50 * 1.0 * 1.0, 1.5); // thrown up at 100, pulled down at 100
}

TEST_F(Particles, RadiusModeSpiralsFromMaxToMinRadius) {
    ParticleSystem* system = start(base({{"emitterType", "1"},
                                         {"maxParticles", "1"},
                                         {"emissionRate", "1000"},
                                         {"particleLifespan", "2"},
                                         {"angle", "0"},
                                         {"maxRadius", "100"},
                                         {"minRadius", "0"},
                                         {"rotatePerSecond", "90"},
                                         {"positionType", "2"}}));
    bed.frame();
    std::vector<Vec2> at;
    system->getParticlePositions(at);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0].x, 100, 1e-3);
    bed.advance(1.0f);
    system->getParticlePositions(at);
    EXPECT_NEAR(at[0].x, 0, 0.5);
    EXPECT_NEAR(at[0].y, 50, 0.5);
}

TEST_F(Particles, ParticlesChangeSizeColourAndSpinOverTheirLife) {
    ParticleSystem* system = start(base({{"maxParticles", "1"},
                                         {"emissionRate", "1000"},
                                         {"startParticleSize", "10"},
                                         {"finishParticleSize", "30"},
                                         {"startColorAlpha", "1"},
                                         {"finishColorAlpha", "0"},
                                         {"startColorRed", "0.2"},
                                         {"finishColorRed", "1"},
                                         {"rotationStart", "0"},
                                         {"rotationEnd", "180"}}));
    bed.frame();
    bed.advance(0.5f);
    const ParticleSystem::Particle& p = system->getParticles().at(0);
    EXPECT_NEAR(p.size, 20, 0.1);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
    EXPECT_NEAR(p.color.r, 0.6, 0.01);
    EXPECT_NEAR(p.rotation, 90, 1);
}

TEST_F(Particles, FinishSizeMinusOneKeepsTheStartSize) {
    ParticleSystem* system = start(base(
        {{"maxParticles", "1"}, {"emissionRate", "1000"}, {"startParticleSize", "12"}, {"finishParticleSize", "-1"}}));
    bed.frame();
    bed.advance(0.5f);
    EXPECT_FLOAT_EQ(system->getParticles().at(0).size, 12);
}

struct PlacementCase {
    ParticleSystem::PositionType type;
    Vec2 world; // where the particle shows after the emitter and its parent have moved
};

class Placement : public Particles, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, PositionTypeDecidesWhatParticlesFollow) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    bed.scene()->addChild(parent);
    ParticleSystem* system = load(base({{"maxParticles", "1"}, {"emissionRate", "1000"}, {"particleLifespan", "5"}}));
    system->setPositionType(GetParam().type);
    system->setPosition(10, 10);
    parent->addChild(system);
    bed.frame(); // born at (110, 110) in the window
    system->setPosition(60, 10);
    parent->setPosition(200, 100);
    std::vector<Vec2> at;
    system->getParticlePositions(at);
    ASSERT_EQ(at.size(), 1u);
    const Vec2 world = system->convertToWorldSpace(at[0]);
    EXPECT_NEAR(world.x, GetParam().world.x, 1e-3);
    EXPECT_NEAR(world.y, GetParam().world.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Types, Placement,
                         ::testing::Values(PlacementCase{ParticleSystem::PositionType::FREE, {110, 110}},
                                           PlacementCase{ParticleSystem::PositionType::RELATIVE, {210, 110}},
                                           PlacementCase{ParticleSystem::PositionType::GROUPED, {260, 110}}),
                         [](const ::testing::TestParamInfo<PlacementCase>& test) {
                             switch (test.param.type) {
                             case ParticleSystem::PositionType::FREE: return "Free";
                             case ParticleSystem::PositionType::RELATIVE: return "Relative";
                             case ParticleSystem::PositionType::GROUPED: return "Grouped";
                             }
                             return "Unknown";
                         });

TEST_F(Particles, SeededSystemsRepeatAndLeaveTheGameGeneratorAlone) {
    const Keys varied = base({{"maxParticles", "20"},
                              {"emissionRate", "1000"},
                              {"particleLifespanVariance", "0.5"},
                              {"angleVariance", "180"},
                              {"speed", "50"},
                              {"speedVariance", "20"}});
    srand48(99);
    const long expected = lrand48();
    srand48(99);
    ParticleSystem* a = start(varied);
    ParticleSystem* b = start(varied);
    bed.advance(0.3f);
    EXPECT_EQ(lrand48(), expected) << "particles must not draw from the game's generator";
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    for (int i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[size_t(i)].velocity, b->getParticles()[size_t(i)].velocity);
        EXPECT_EQ(a->getParticles()[size_t(i)].timeToLive, b->getParticles()[size_t(i)].timeToLive);
    }
    ParticleSystem* c = start(varied);
    ParticleSystem* d = start(varied);
    d->setSeed(2);
    bed.frame();
    EXPECT_NE(c->getParticles().at(0).velocity, d->getParticles().at(0).velocity);
}

struct BadFileCase {
    const char* name;
    const char* content; // nullptr: no file at all
};

class BadFile : public Particles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, GivesAnEmptyStoppedSystem) {
    const std::string path = bed.writablePath() + "bad.plist";
    if (GetParam().content) writeFile(path, GetParam().content);
    RefPtr<ParticleSystem> system(ParticleSystem::create(path));
    ASSERT_NE(system.get(), nullptr);
    EXPECT_FALSE(system->isActive());
    bed.scene()->addChild(system.get());
    bed.advance(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getTexture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Empty", ""},
                      BadFileCase{"NotXml", "\x89PNG garbage \x01\x02"},
                      BadFileCase{"Truncated", "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key><real>5"},
                      BadFileCase{"ArrayAtTheTop", "<plist><array><real>1</real></array></plist>"},
                      BadFileCase{"EmptyDictionary", "<plist><dict/></plist>"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Particles, NonsenseNumbersStayBounded) {
    const Keys cases[] = {
        {{"maxParticles", "1e12"}, {"emissionRate", "1e30"}, {"particleLifespan", "-4"}, {"duration", "-1"}},
        // The rate derived from a lifespan this short overflows to infinity.
        {{"maxParticles", "10000"}, {"particleLifespan", "1e-40"}, {"duration", "-1"}},
    };
    for (const Keys& keys : cases) {
        ParticleSystem* system = start(keys);
        bed.advance(0.1f);
        // A duration already run out leaves a frame that emits for no time at all.
        system->setDuration(0.05f);
        bed.frame();
        EXPECT_LE(system->getTotalParticles(), ParticleSystem::MAX_TOTAL_PARTICLES);
        EXPECT_LE(system->getParticleCount(), ParticleSystem::MAX_TOTAL_PARTICLES);
        EXPECT_FALSE(system->isActive());
    }
}

TEST_F(Particles, WholeNumbersBeyondTheirRangeReadAsTheirDefaults) {
    using Position = ParticleSystem::PositionType;
    using Mode = ParticleSystem::EmitterMode;
    struct Expected {
        Position position;
        Mode mode;
        int source, destination;
    };
    const std::pair<Keys, Expected> cases[] = {
        {{{"positionType", "1e19"}, {"emitterType", "-1e19"}, {"blendFuncSource", "1e19"}},
         {Position::FREE, Mode::GRAVITY, 770, 771}},
        {{{"positionType", "3"}, {"emitterType", "2"}, {"blendFuncSource", "-1"}, {"blendFuncDestination", "-3e38"}},
         {Position::FREE, Mode::GRAVITY, 770, 771}},
        {{{"positionType", "2"}, {"emitterType", "1"}, {"blendFuncSource", "1"}, {"blendFuncDestination", "1"}},
         {Position::GROUPED, Mode::RADIUS, 1, 1}},
    };
    for (const auto& [keys, expected] : cases) {
        SCOPED_TRACE(plist(keys));
        ParticleSystem* system = start(base(keys));
        EXPECT_EQ(system->getPositionType(), expected.position);
        EXPECT_EQ(system->getEmitterMode(), expected.mode);
        EXPECT_EQ(system->getBlendFunc().source, expected.source);
        EXPECT_EQ(system->getBlendFunc().destination, expected.destination);
    }
}

// Embedded pictures ---------------------------------------------------------------------------

std::string pngOf(int width, int height, Color4 color, const std::string& scratch) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    RefPtr<Image> image(Image::create());
    image->initWithRawData(pixels.data(), width, height);
    EXPECT_TRUE(image->saveToFile(scratch));
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// windowBits 15 + 16 writes a gzip stream, 15 a zlib one.
std::string deflated(const std::string& bytes, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
        // Editors wrap long lines; the reader must skip the breaks.
        if (out.size() % 76 == 0) out += '\n';
    }
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        out += {digits[n >> 18], digits[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], '='};
    }
    return out;
}

struct EmbeddedCase {
    const char* name;
    int windowBits; // 0: the PNG as it is
};

class Embedded : public Particles, public ::testing::WithParamInterface<EmbeddedCase> {};

TEST_P(Embedded, PictureDataBecomesTheTexture) {
    const Color4 pink{250, 20, 140, 200};
    std::string png = pngOf(2, 3, pink, bed.writablePath() + "scratch.png");
    if (GetParam().windowBits) png = deflated(png, GetParam().windowBits);
    ParticleSystem* system =
        load(base({{"maxParticles", "4"}, {"textureFileName", "nowhere.png"}, {"textureImageData", base64(png)}}));
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 3);
    EXPECT_EQ(system->getTexture()->getImage()->getPixel(1, 2), pink);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Embedded,
                         ::testing::Values(EmbeddedCase{"Gzip", 15 + 16}, EmbeddedCase{"Zlib", 15},
                                           EmbeddedCase{"PlainPng", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Particles, TextureFileNextToTheListWinsOverEmbeddedData) {
    std::filesystem::create_directories(bed.writablePath() + "fx");
    pngOf(5, 5, Color4::WHITE, bed.writablePath() + "fx/spark.png");
    const std::string embedded = base64(deflated(pngOf(2, 2, Color4::BLACK, bed.writablePath() + "other.png"), 31));
    ParticleSystem* system =
        load(base({{"maxParticles", "4"}, {"textureFileName", "spark.png"}, {"textureImageData", embedded}}),
             "fx/sparks.plist");
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 5);
}

TEST_F(Particles, DifferentPicturesUnderOneNameStayApart) {
    const std::string red = base64(deflated(pngOf(1, 1, {255, 0, 0, 255}, bed.writablePath() + "r.png"), 31));
    const std::string blue = base64(deflated(pngOf(1, 1, {0, 0, 255, 255}, bed.writablePath() + "b.png"), 31));
    ParticleSystem* a =
        load(base({{"maxParticles", "1"}, {"textureFileName", "t.png"}, {"textureImageData", red}}), "a.plist");
    ParticleSystem* b =
        load(base({{"maxParticles", "1"}, {"textureFileName", "t.png"}, {"textureImageData", blue}}), "b.plist");
    ASSERT_NE(a->getTexture(), nullptr);
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getImage()->getPixel(0, 0), Color4(255, 0, 0, 255));
    EXPECT_EQ(b->getTexture()->getImage()->getPixel(0, 0), Color4(0, 0, 255, 255));
}

TEST_F(Particles, BrokenPictureDataLeavesTheSystemUntexturedButWorking) {
    const std::string png = pngOf(2, 2, Color4::WHITE, bed.writablePath() + "scratch.png");
    const std::string gz = deflated(png, 31);
    for (const std::string& data : {std::string("!!not base64!!"), base64(gz.substr(0, gz.size() / 2)),
                                    base64(png.substr(0, 20)), base64("just words")}) {
        ParticleSystem* system =
            start(base({{"maxParticles", "3"}, {"emissionRate", "100"}, {"textureImageData", data}}));
        EXPECT_EQ(system->getTexture(), nullptr);
        bed.frame();
        EXPECT_GT(system->getParticleCount(), 0);
    }
}

std::string bigEndian32(uint32_t n) { return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)}; }

std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
    return bigEndian32(uint32_t(data.size())) + typed + bigEndian32(uint32_t(crc));
}

// A grey picture of one bit a pixel: a few kilobytes however many pixels it claims.
std::string bitmapPng(uint32_t width, uint32_t height) {
    const std::string row = '\0' + std::string((width + 7) / 8, '\x5a');
    std::string rows;
    rows.reserve(row.size() * height);
    for (uint32_t y = 0; y < height; ++y) rows += row;
    const std::string header = bigEndian32(width) + bigEndian32(height) + std::string("\1\0\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", deflated(rows, 15)) + pngChunk("IEND", "");
}

TEST_F(Particles, EmbeddedPicturesOfMorePixelsThanTheCapAreRefused) {
    const struct {
        uint32_t width, height;
        bool textured;
    } pictures[] = {{4096, 4096, true}, {4097, 4096, false}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(testing::Message() << picture.width << "x" << picture.height);
        const std::string data = base64(deflated(bitmapPng(picture.width, picture.height), 31));
        ParticleSystem* system = load(base({{"maxParticles", "1"}, {"textureImageData", data}}));
        EXPECT_EQ(system->getTexture() != nullptr, picture.textured);
    }
}

} // namespace
