/*
 * Passes the host's lifecycle calls on to the director; launch sets the frame pace, builds the
 * game and then opens the logo screen.
 */
#include "game/app/AppDelegate.h"

#include "game/app/GameMain.h"
#include "game/app/ScreenManager.h"

#include "engine/scene/Director.h"

namespace partysalon {

namespace {
// All zeros until initGLContextAttrs runs, so reading it earlier yields no usable request.
GLContextAttrs contextAttrs{};
constexpr double FRAME_SECONDS = 1.0 / 60;
} // namespace

void AppDelegate::initGLContextAttrs() { contextAttrs = GLContextAttrs{8, 8, 8, 8, 24, 8, 0}; }

const GLContextAttrs& AppDelegate::getGLContextAttrs() { return contextAttrs; }

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director::getInstance()->setAnimationInterval(FRAME_SECONDS);
    static GameMain game;
    game.onRun();
    // Must follow onRun, which creates the singletons and puts their layers into the running
    // scene.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_LOGO, false);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

} // namespace partysalon
