// Drawing against SDL alone. A frame is drawn by the engine (the scene's visit, the renderer's
// queue, what it skips and what it sends) and then by a replay of exactly the SDL calls the
// engine made for it and nothing else, each timed to the GPU's end; the best frame of
// alternating batches of each. At 1080 x 1920, offscreen. Every frame is drawn whole: a still
// scene would otherwise draw nothing again, which weighs no drawing.
//
//     render_bench                                  a phone-screen scene of 200 sprites
//     render_bench CONTENT SCRIPT [KEY=VALUE...]   each screen of the scripted play, once settled
//
// The script is played headless as the runner plays it (its shots left out), on a fresh data
// directory holding the saved progress given. One line per scene: NAME, the engine's
// milliseconds, the replay's.
#include "desktop/BoundedInput.h"
#include "desktop/FrameProfile.h"
#include "desktop/Screen.h"
#include "desktop/Script.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/Session.h"

#include "game/app/ScreenManager.h"

#include "engine/render/SdlCallLog.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace partysalon;

using namespace engine;

namespace {

const Size SCREEN(1080, 1920);
constexpr int BATCHES = 30;
constexpr int FRAMES_PER_BATCH = 4;
// A screen counts as settled this long after its curtain has gone.
constexpr int SETTLED_FRAMES = 90;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void waitForGpu(SDL_Renderer* sdl) {
    uint8_t pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

// The calls as the engine made them, with nothing around them.
void replay(SDL_Renderer* sdl, const std::vector<SdlCall>& calls) {
    for (const SdlCall& call : calls) {
        switch (call.kind) {
        case SdlCall::Kind::TARGET: SDL_SetRenderTarget(sdl, call.texture); break;
        case SdlCall::Kind::CLEAR:
            SDL_SetRenderDrawColor(sdl, call.color.r, call.color.g, call.color.b, call.color.a);
            SDL_RenderClear(sdl);
            break;
        case SdlCall::Kind::GEOMETRY:
            SDL_RenderSetClipRect(sdl, call.clipped ? &call.clip : nullptr);
            if (call.texture)
                SDL_SetTextureBlendMode(call.texture, call.blend);
            else
                SDL_SetRenderDrawBlendMode(sdl, call.blend);
            SDL_RenderGeometry(sdl, call.texture, call.vertices.data(), int(call.vertices.size()),
                               call.indices.empty() ? nullptr : call.indices.data(), int(call.indices.size()));
            break;
        }
    }
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderFlush(sdl);
}

// The running scene as it stands, drawn both ways.
void measure(SdlRenderer& renderer, const std::string& name) {
    Director* director = Director::getInstance();
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    std::vector<SdlCall> calls;
    director->drawScene(); // uploads what the screen shows
    renderer.finish();
    renderer.setCallLog(&calls);
    director->drawScene();
    renderer.finish();
    renderer.setCallLog(nullptr);

    double engineBest = 1e9, rawBest = 1e9;
    for (int batch = 0; batch < BATCHES; ++batch) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < FRAMES_PER_BATCH; ++i) {
            director->drawScene();
            renderer.finish();
        }
        engineBest = std::min(engineBest, secondsSince(start) / FRAMES_PER_BATCH);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < FRAMES_PER_BATCH; ++i) {
            replay(sdl, calls);
            waitForGpu(sdl);
        }
        rawBest = std::min(rawBest, secondsSince(start) / FRAMES_PER_BATCH);
    }
    std::cout << name << '\t' << engineBest * 1e3 << '\t' << rawBest * 1e3 << std::endl;
}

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

// A full-screen backdrop and 200 turned, scaled, half-transparent sprites.
void spriteScene(SdlRenderer& renderer) {
    Director* director = Director::getInstance();
    director->reset();
    director->setWinSize(SCREEN);
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    std::vector<uint8_t> backdrop(size_t(SCREEN.width) * size_t(SCREEN.height) * 4, 200);
    Image* backdropImage = Image::create();
    backdropImage->initWithRawData(backdrop.data(), int(SCREEN.width), int(SCREEN.height));
    Sprite* room = Sprite::createWithTexture(Texture2D::createWithImage(backdropImage));
    room->setAnchorPoint(Vec2::ZERO);
    scene->addChild(room);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Texture2D*> textures;
    textures.reserve(8);
    for (int i = 0; i < 8; ++i)
        textures.push_back(discTexture(64 + 32 * i, Color3(uint8_t(40 * i), uint8_t(255 - 30 * i), 180)));
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::createWithTexture(textures[size_t(i) % textures.size()]);
        sprite->setPosition(unit(random) * SCREEN.width, unit(random) * SCREEN.height);
        sprite->setRotation(unit(random) * 360);
        sprite->setScale(0.5f + unit(random));
        sprite->setOpacity(uint8_t(128 + unit(random) * 127));
        scene->addChild(sprite);
    }
    director->mainLoop(1.0f / 60);
    measure(renderer, "sprites");
    director->reset();
}

// Saved progress as a device that has played before holds it: "true" and "false" as bools,
// the rest as whole numbers.
bool seedStore(const std::string& dataDir, int count, char** pairs) {
    UserDefault store;
    if (!store.open(dataDir)) return false;
    for (int i = 0; i < count; ++i) {
        const std::string pair = pairs[i];
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (value == "true" || value == "false")
            store.setBoolForKey(key, value == "true");
        else
            store.setIntegerForKey(key, std::atoi(value.c_str()));
    }
    return true;
}

int playedScreens(SdlRenderer& renderer, const std::string& content, const std::string& scriptFile, int pairCount,
                  char** pairs) {
    const desktop::FileText text = desktop::readBoundedFile(scriptFile, size_t{8} << 20);
    if (!text.text) {
        std::cerr << "render_bench: " << text.error << '\n';
        return 2;
    }
    desktop::ParsedScript script = desktop::parseScript(*text.text);
    if (script.error) {
        std::cerr << scriptFile << ":" << script.error->line << ": " << script.error->message << '\n';
        return 2;
    }
    // Shots want the runner's screen; the bench draws on its own.
    script.commands.erase(
        std::remove_if(script.commands.begin(), script.commands.end(),
                       [](const desktop::ScriptCommand& c) { return c.kind == desktop::ScriptCommand::Kind::SHOT; }),
        script.commands.end());

    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("render_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (!seedStore(data.string() + "/", pairCount, pairs)) {
        std::cerr << "render_bench: cannot seed the store\n";
        return 1;
    }
    desktop::Session::Config config;
    config.screen = SCREEN;
    config.contentDir = content;
    config.dataDir = data.string() + "/";
    config.locale = desktop::DeviceLocale::fromEnvironment().overriddenBy("en", "US");
    config.seed = 1;
    config.scripted = true;
    config.silent = true;
    int result = 0;
    {
        desktop::Session session(config);
        session.attachScreen(nullptr);
        Director::getInstance()->setRenderer(&renderer);
        std::set<int> measured;
        int settled = 0;
        session.setFrameHook([&] {
            const int scene = int(ScreenManager::getInstance()->curScene());
            settled = desktop::curtainIsUp() ? 0 : settled + 1;
            if (settled < SETTLED_FRAMES || !measured.insert(scene).second) return;
            measure(renderer, desktop::screenName(scene));
        });
        session.launch();
        std::ostream silent(nullptr);
        result = desktop::ScriptPlayer(session, data.string(), silent, std::cerr).play(script.commands);
        Director::getInstance()->setRenderer(nullptr);
    }
    std::filesystem::remove_all(data);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    auto renderer = SdlRenderer::create(SdlRenderer::Mode::OFFSCREEN, SCREEN);
    if (!renderer) {
        std::cerr << "render_bench: no OpenGL renderer: " << SdlRenderer::lastError() << '\n';
        return 1;
    }
    renderer->setRedrawsChangesOnly(false);
    if (argc < 3) {
        spriteScene(*renderer);
        return 0;
    }
    return playedScreens(*renderer, argv[1], argv[2], argc - 3, argv + 3);
}
