/*
 * Gives fuzz targets one lasting scene and resource folder per process, created on the first call
 * to `scene`. Inputs then add nodes, run frames and call `clear`, which keeps the scene itself.
 */
#include "FuzzStage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzstage {
namespace {

std::string& folder() {
    static std::string path;
    return path;
}

void setUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "partysalon-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    // This first call constructs the static string before the exit handler is registered. Exit
    // work runs in reverse order, so the handler still finds the path alive.
    folder() = pattern + "/";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    });
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setWinSize({1080, 1920});
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    files->setResourceRoot(folder());
    files->setWritablePath(folder());
}

} // namespace

engine::Scene* scene() {
    // A static initialiser runs once, so later calls skip the set-up.
    static const bool ready = (setUp(), true);
    (void)ready;
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) director->runWithScene(engine::Scene::create());
    return director->getRunningScene();
}

void frames(int count) {
    // A fixed step keeps an input's result independent of the real clock.
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

void clear() {
    scene()->removeAllChildren();
    engine::AutoreleasePool::getInstance()->clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::Director::getInstance()->purgeCachedData();
}

} // namespace fuzzstage
