// Follow the finger: a ball glides after the finger and pops each time it comes down; a whole
// program on the engine alone. `follow_the_finger` plays in a window, where the mouse is the
// finger; `follow_the_finger --headless` has no renderer, plays a touch and a drag, and checks.
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using Phase = EventDispatcher::TouchPhase;
constexpr float FRAME = 1.0f / 60; // time is stepped, so a headless run plays the same as a window

Sprite* makeBall(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 255); // white, and transparent outside the disc
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Vec2(x + 0.5f, y + 0.5f).distance({size / 2.0f, size / 2.0f}) > size / 2.0f)
                rgba[(size_t(y) * size + x) * 4 + 3] = 0;
    Image* picture = Image::create();
    picture->initWithRawData(rgba.data(), size, size);
    return Sprite::createWithTexture(Texture2D::createWithImage(picture));
}

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::string(argv[1]) == "--headless";
    const Size screen(480, 800);
    Director* director = Director::getInstance();
    director->setWinSize(screen);
    auto window = headless ? nullptr : SdlRenderer::create(SdlRenderer::Mode::WINDOW, screen, "Follow the finger");
    if (!headless && !window) return std::fprintf(stderr, "no window: %s\n", SdlRenderer::lastError().c_str()), 1;
    director->setRenderer(window.get());
    Scene* scene = Scene::create();
    Sprite* ball = makeBall(64);
    ball->setPosition(screen.width / 2, screen.height / 2);
    scene->addChild(ball);
    auto follow = [ball](Touch* touch, Event* event) {
        if (event->getType() == Event::Type::TOUCH_BEGAN) ball->setScale(1.3f);
        ball->stopAllActions();
        ball->runAction(
            Spawn::create({EaseOut::create(MoveTo::create(0.4f, touch->getLocation()), 2), ScaleTo::create(0.2f, 1)}));
        return true; // claims the finger, so its moves come here too
    };
    TouchListener* finger = TouchListener::create();
    finger->onTouchBegan = follow;
    finger->onTouchMoved = follow;
    EventDispatcher* input = director->getEventDispatcher();
    input->addEventListenerWithSceneGraphPriority(finger, scene);
    director->runWithScene(scene);

    if (headless) {
        input->queueTouch(Phase::BEGAN, 0, {100, 700});
        for (int frame = 0; frame < 30; ++frame) director->mainLoop(FRAME);
        input->queueTouch(Phase::MOVED, 0, {380, 100});
        input->queueTouch(Phase::ENDED, 0, {380, 100});
        for (int frame = 0; frame < 60; ++frame) director->mainLoop(FRAME);
        std::printf("the ball rests at (%g, %g)\n", ball->getPositionX(), ball->getPositionY());
        return ball->getPosition().distance({380, 100}) < 0.5f && ball->getScale() == 1 ? 0 : 1;
    }
    for (bool open = true; open; director->mainLoop(FRAME), SDL_Delay(16)) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
            open = open && e.type != SDL_QUIT;
            if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                input->queueTouch(e.type == SDL_MOUSEBUTTONDOWN ? Phase::BEGAN : Phase::ENDED, 0,
                                  window->windowToPoint(e.button.x, e.button.y));
            if (e.type == SDL_MOUSEMOTION && e.motion.state)
                input->queueTouch(Phase::MOVED, 0, window->windowToPoint(e.motion.x, e.motion.y));
        }
    }
}
