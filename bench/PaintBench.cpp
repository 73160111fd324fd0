// One paint step of the makeup brushes (radius 15, 20 and 30) along a 100-pixel stroke, level
// or rising at 30 degrees, on a face-sized picture, against a plain memcpy of as many bytes as the step's footprints cover
// when every footprint writes its pixels on its own (overlaps counted): "ratio" is the step's
// time over the memcpy's, the best of alternating batches of the same run. The texture
// rebuild of every third changing step is left out: it copies the whole picture for the GPU
// whoever writes the pixels.
#include "game/paint/DrawManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Vec2;

namespace {

constexpr int SIZE = 512;
// Short batches: on a busy machine some of them run undisturbed.
constexpr int BATCH = 8;
constexpr float DEGREE = 3.14159265f / 180;
const char* const WORKING = "working.png";
const char* const TARGET = "target.png";

void writePicture(const std::string& path, uint8_t shade) {
    std::vector<uint8_t> pixels(size_t(SIZE) * SIZE * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(shade + i % 251);
    engine::Image image;
    image.initWithRawData(pixels.data(), SIZE, SIZE);
    image.saveToFile(path);
}

// The bytes the step writes when each footprint writes every pixel it covers: the circle at the
// end of the stroke, and one strip 11 pixels by 2r + 1 for each pixel of travel. The stroke lies
// well inside the picture, so every footprint is whole.
size_t bytesWrittenOneFootprintAtATime(const Vec2& from, const Vec2& to, int radius) {
    size_t pixels = 0;
    const auto r = float(radius);
    for (int x = int(to.x - r); x <= int(to.x + r); ++x)
        for (int y = int(to.y - r); y <= int(to.y + r); ++y) {
            const auto dx = float(x - int(to.x));
            const auto dy = float(y - int(to.y));
            if (dx * dx + dy * dy < r * r) ++pixels;
        }
    DrawManager* painter = DrawManager::getInstance();
    painter->setInitImage(painter->getInitImageIcon(WORKING));
    painter->setRadius(radius);
    painter->setIsAuto(true);
    painter->decodeDrawImage(from, to);
    for (size_t i = 1; i < painter->getRectangles().size(); ++i) {
        const DrawRect& strip = painter->getRectangles()[i];
        pixels += size_t(strip.maxX - strip.minX + 1) * size_t(strip.maxY - strip.minY + 1);
    }
    return pixels * 4;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PaintStepAgainstMemcpy(benchmark::State& state) {
    const int radius = int(state.range(0));
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("paint_bench_" + std::to_string(getpid()))).string() + "/";
    std::filesystem::create_directories(folder);
    writePicture(folder + WORKING, 40);
    writePicture(folder + TARGET, 200);
    engine::FileUtils::getInstance()->setResourceRoot(folder);

    engine::Sprite* canvas = engine::Sprite::create(WORKING);
    canvas->retain();
    // Node space is window space: the bottom-left corner at the origin.
    canvas->setAnchorPoint(Vec2::ZERO);
    const float angle = float(state.range(1)) * DEGREE;
    const Vec2 from(200.5f, 200.5f);
    const Vec2 to = from + Vec2(std::cos(angle), std::sin(angle)) * 100;
    DrawManager* painter = DrawManager::getInstance();

    const size_t bytes = bytesWrittenOneFootprintAtATime(from, to, radius);
    std::vector<uint8_t> source(bytes, 7);
    std::vector<uint8_t> copy(bytes);

    const auto paintBatch = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < BATCH; ++i) {
            painter->setDrawLockNum(0);
            painter->onDrawBegan(from);
            painter->drawImage(canvas, to, WORKING, TARGET, DRAWTYPE::DRAWTYPE_COPY, radius, true);
        }
        return secondsSince(start);
    };
    const auto copyBatch = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < BATCH; ++i) {
            std::memcpy(copy.data(), source.data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        return secondsSince(start);
    };
    // Caches, pages and the clock settle before anything counts.
    for (int i = 0; i < 100; ++i) {
        paintBatch();
        copyBatch();
    }

    // The best batch of each: what the work costs when nothing else on the machine gets in
    // its way.
    double paintSeconds = 1e9;
    double copySeconds = 1e9;
    for (auto _ : state) {
        paintSeconds = std::min(paintSeconds, paintBatch());
        copySeconds = std::min(copySeconds, copyBatch());
    }
    state.counters["step_us"] = paintSeconds / BATCH * 1e6;
    state.counters["memcpy_us"] = copySeconds / BATCH * 1e6;
    state.counters["memcpy_bytes"] = double(bytes);
    state.counters["ratio"] = paintSeconds / copySeconds;

    canvas->release();
    DrawManager::destroyInstance();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(PaintStepAgainstMemcpy)
    ->ArgsProduct({{15, 20, 30}, {0, 30}})
    ->ArgNames({"radius", "angle"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
