// A game test bed whose resource folder holds a working face picture and two target pictures
// of its size, every pixel of each telling its place, and a straightforward painter that paints
// a step exactly as the rules say, footprint by footprint and pixel by pixel, to compare the
// painting chain's pictures with.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include "game/paint/DrawManager.h"

#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace painttest {

// Wider than high, so a swapped width and height shows.
constexpr int WIDTH = 120;
constexpr int HEIGHT = 90;

const char* const WORKING = "w_huanzhuangguan/w_huazhuang/w_yy_0.png";
const char* const TARGET = "w_huanzhuangguan/w_huazhuang/w_hyyy_3.png";
const char* const OTHER_TARGET = "w_huanzhuangguan/w_huazhuang/w_hyyy_7.png";

// Bytes of a picture, rows top first, where byte `channel` of the pixel in column x of row
// `row` is made by `value`; each picture's pixels differ from each other and from the others'.
inline std::vector<uint8_t> pattern(int width, int height, int seed) {
    std::vector<uint8_t> bytes;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                bytes.push_back(uint8_t((x * 7 + row * 13 + channel * 59 + seed * 101) & 0xff));
    return bytes;
}

inline void writePicture(const std::string& path, const std::vector<uint8_t>& bytes, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::Image image;
    image.initWithRawData(bytes.data(), width, height);
    image.saveToFile(path);
}

// One footprint as the rules lay it.
struct Footprint {
    int minX, maxX, minY, maxY, centerX, centerY;
    bool circle;
};

// The rules, written out plainly: every strip of the way, every pixel of every footprint.
class ReferencePainter {
public:
    ReferencePainter(std::vector<uint8_t> working, std::vector<uint8_t> target, int width, int height)
        : pixels(std::move(working)), _target(std::move(target)), _width(width), _height(height) {}

    static std::vector<Footprint> footprints(const engine::Vec2& a, const engine::Vec2& b, int r, bool isAuto) {
        std::vector<Footprint> out{{int(b.x - float(r)), int(b.x + float(r)), int(b.y - float(r)), int(b.y + float(r)),
                                    int(b.x), int(b.y), true}};
        if (!isAuto) return out;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float k = dy / dx;
        const int nx = std::abs(int(dx));
        const int ny = std::abs(int(dy));
        const auto strip = [&](float x, float y, bool upright) {
            const float w = upright ? float(r) : 5.0f;
            const float h = upright ? 5.0f : float(r);
            out.push_back({int(x - w), int(x + w), int(y - h), int(y + h), int(x), int(y), false});
        };
        if (nx > ny) {
            for (int s = 0; s <= nx; ++s) {
                const float t = dx > 0 ? float(s) : -float(s);
                strip(a.x + t, a.y + k * t, false);
            }
        } else {
            for (int s = 0; s <= ny; ++s) {
                const float t = dy > 0 ? float(s) : -float(s);
                strip(s == 0 ? a.x : a.x + t / k, a.y + t, true);
            }
        }
        return out;
    }

    // One step in the canvas's node space; whether it wrote a pixel.
    bool paint(const engine::Vec2& a, const engine::Vec2& b, int r, bool isAuto) {
        bool changed = false;
        const size_t length = pixels.size();
        for (const Footprint& f : footprints(a, b, r, isAuto)) {
            for (int x = f.minX; x <= f.maxX; ++x) {
                for (int y = f.minY; y <= f.maxY; ++y) {
                    if (x < 0 || y < 0 || x > _width || y > _height) continue;
                    if (f.circle) {
                        const auto fx = float(x - f.centerX);
                        const auto fy = float(y - f.centerY);
                        if (!(fx * fx + fy * fy < float(r) * float(r))) continue;
                    }
                    const size_t offset = 4 * (size_t(x) + size_t(_width) * size_t(_height - y));
                    if (offset >= length) continue;
                    std::memcpy(&pixels[offset], &_target[offset], 4);
                    changed = true;
                }
            }
        }
        return changed;
    }

    std::vector<uint8_t> pixels;

private:
    std::vector<uint8_t> _target;
    int _width;
    int _height;
};

// The first difference of two pictures' bytes, "" when they are equal.
inline std::string firstDifference(const std::vector<uint8_t>& expected, const uint8_t* actual, size_t length,
                                   int width) {
    if (expected.size() != length) return "sizes differ";
    for (size_t i = 0; i < length; ++i)
        if (expected[i] != actual[i]) {
            const size_t pixel = i / 4;
            return "first at column " + std::to_string(pixel % size_t(width)) + " of data row " +
                std::to_string(pixel / size_t(width));
        }
    return "";
}

class PaintTest : public ::testing::Test {
protected:
    PaintTest() {
        writePicture(content.file(WORKING), workingBytes, WIDTH, HEIGHT);
        writePicture(content.file(TARGET), targetBytes, WIDTH, HEIGHT);
        writePicture(content.file(OTHER_TARGET), otherTargetBytes, WIDTH, HEIGHT);
        // Off the origin and enlarged, so window and node space differ.
        canvas = engine::Sprite::create(WORKING);
        canvas->setPosition(400, 700);
        canvas->setScale(2);
        bed.scene()->addChild(canvas);
    }

    // A point of the canvas's node space in window coordinates.
    engine::Vec2 window(const engine::Vec2& nodePoint) const { return canvas->convertToWorldSpace(nodePoint); }

    // A drag's first move, from `from` to `to` (node space), on both painters; whether the
    // chain wrote a pixel.
    bool stroke(const engine::Vec2& from, const engine::Vec2& to, int radius, ReferencePainter& reference,
                const char* target = TARGET) {
        DrawManager* painter = DrawManager::getInstance();
        painter->onDrawBegan(window(from));
        painter->drawImage(canvas, window(to), WORKING, target, DRAWTYPE::DRAWTYPE_COPY, radius, true);
        painter->onDrawEnd();
        const bool expected = reference.paint(onCanvas(from), onCanvas(to), radius, true);
        EXPECT_EQ(painter->getChanged(), expected);
        return painter->getChanged();
    }

    // Where the chain finds a node-space point once it has been through window coordinates.
    engine::Vec2 onCanvas(const engine::Vec2& nodePoint) const { return canvas->convertToNodeSpace(window(nodePoint)); }

    engine::Image* working() const { return DrawManager::getInstance()->getInitImageIcon(WORKING); }

    std::string differenceFrom(const ReferencePainter& reference) const {
        return firstDifference(reference.pixels, working()->getData(), working()->getDataLen(), WIDTH);
    }

    // What the canvas shows now.
    std::string shownDifferenceFrom(const std::vector<uint8_t>& expected) const {
        const engine::Image* shown = canvas->getTexture()->getImage();
        return firstDifference(expected, shown->getData(), shown->getDataLen(), WIDTH);
    }

    ReferencePainter reference(const std::vector<uint8_t>& target = {}) const {
        return ReferencePainter(workingBytes, target.empty() ? targetBytes : target, WIDTH, HEIGHT);
    }

    testsupport::TempDir content;
    testsupport::GameTestBed bed{{1080, 1920}, content.path()};
    const std::vector<uint8_t> workingBytes = pattern(WIDTH, HEIGHT, 1);
    const std::vector<uint8_t> targetBytes = pattern(WIDTH, HEIGHT, 2);
    const std::vector<uint8_t> otherTargetBytes = pattern(WIDTH, HEIGHT, 3);
    engine::Sprite* canvas = nullptr;
};

} // namespace painttest
