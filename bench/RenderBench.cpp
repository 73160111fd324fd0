// Frames per second of the offscreen renderer drawing a phone-screen scene: a full-screen
// backdrop and 200 turned, scaled, half-transparent sprites at 1080 × 1920.
#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace engine;

namespace {

// A soft disc of one colour, transparent at its rim, like most cut-out game art.
Texture2D* discTexture(int size, const Color3& color) {
    // The bytes go in as red, green, blue, alpha, row by row from y = 0, four for each pixel, so
    // the vector ends at size * size * 4 bytes, the amount a size by size picture takes.
    std::vector<uint8_t> pixels;
    const float r = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The added half measures from pixel centres, which keeps the disc symmetric: at size
            // 64 the pixels 0 and 63 both lie 31.5 from the middle. Dividing by r puts the rim at
            // d = 1.
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            // The disc is opaque up to a third of its radius and then fades evenly: d = 0.6 gives
            // 1.5 - 0.9 = 0.6, an alpha of 153. Corners beyond the rim go negative and are clamped
            // to 0.
            const auto a = uint8_t(std::lround(255 * std::clamp(1.5f - 1.5f * d, 0.0f, 1.0f)));
            pixels.insert(pixels.end(), {color.r, color.g, color.b, a});
        }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), size, size);
    return Texture2D::createWithImage(image);
}

void SpriteSceneFrame(benchmark::State& state) {
    const Size screen(1080, 1920);
    Director* director = Director::getInstance();
    // The library may enter this function several times while it settles the iteration count, and
    // the director is shared, so each entry starts by resetting it.
    director->reset();
    director->setWinSize(screen);
    auto renderer = SdlRenderer::create(SdlRenderer::Mode::OFFSCREEN, screen);
    if (!renderer) {
        state.SkipWithError(("no OpenGL renderer: " + SdlRenderer::lastError()).c_str());
        return;
    }
    director->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    std::vector<uint8_t> backdrop(size_t(screen.width) * size_t(screen.height) * 4, 200);
    Image* backdropImage = Image::create();
    backdropImage->initWithRawData(backdrop.data(), int(screen.width), int(screen.height));
    Sprite* room = Sprite::createWithTexture(Texture2D::createWithImage(backdropImage));
    room->setAnchorPoint(Vec2::ZERO);
    scene->addChild(room);

    // The fixed seed gives every entry the same scene, so timings can be compared.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Texture2D*> textures;
    textures.reserve(8);
    for (int i = 0; i < 8; ++i)
        textures.push_back(discTexture(64 + 32 * i, Color3(uint8_t(40 * i), uint8_t(255 - 30 * i), 180)));
    for (int i = 0; i < 200; ++i) {
        // Each texture serves 25 sprites, and sprites that follow one another in the scene have
        // different textures.
        Sprite* sprite = Sprite::createWithTexture(textures[size_t(i) % textures.size()]);
        sprite->setPosition(unit(random) * screen.width, unit(random) * screen.height);
        sprite->setRotation(unit(random) * 360);
        sprite->setScale(0.5f + unit(random));
        sprite->setOpacity(uint8_t(128 + unit(random) * 127));
        scene->addChild(sprite);
    }

    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        renderer->finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The director was given a bare pointer to the renderer, so it is reset while this function's
    // renderer still exists.
    director->reset();
}

} // namespace

// With real time the fps counter divides by the wall clock, not by this thread's processor time.
BENCHMARK(SpriteSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
