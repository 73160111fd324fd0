// Encoding a phone screen as PNG at each compression: what a `shot` of the runner costs on top
// of drawing its frame. The picture is made like a screen: panels, gradients, edges and grain.
#include "engine/resources/Image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

using engine::Image;

namespace {

Image* screenPicture(int width, int height) {
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool panel = (x / 120 + y / 160) % 3 == 0;
            // Painted art is never quite flat: a faint grain like a drawn texture's.
            const int grain = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 29);
            const auto shade = uint8_t(panel ? 240 - grain : (x * 247) / width + grain);
            pixels.insert(pixels.end(), {shade, uint8_t((y * 247) / height + grain), uint8_t(panel ? 200 : 90), 255});
        }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return image;
}

void EncodeScreen(benchmark::State& state, Image::PngCompression compression) {
    Image* picture = screenPicture(1080, 1920);
    const std::string path = (std::filesystem::temp_directory_path() / "ps-image-bench.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(picture->saveToFile(path, false, compression));
    std::error_code ignored;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ignored));
    std::filesystem::remove(path, ignored);
}

} // namespace

BENCHMARK_CAPTURE(EncodeScreen, small, Image::PngCompression::SMALL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScreen, fast, Image::PngCompression::FAST)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
