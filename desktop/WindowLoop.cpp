/*
 * Drives a session from outside: SDL events become finger and back-key calls, and a pacer turns
 * real time into a number of game steps. The windowed loop handles events, steps, then draws; the
 * headless one only steps. The scripted variant returns a function that draws and paces, leaving
 * the stepping to its caller.
 */
#include "desktop/WindowLoop.h"

#include "desktop/FramePacer.h"
#include "desktop/Screen.h"
#include "desktop/Session.h"

#include "engine/scene/Director.h"

#include <SDL.h>

#include <csignal>
#include <memory>

namespace desktop {

namespace {

// A signal handler may portably do little more than set a flag of this type; the headless loop
// reads it between steps.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) { stopSignal = 1; }

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

bool finished(const Session& session) { return session.stopRequested() || engine::Director::getInstance()->isEnded(); }

// Input reaches the game in the first of the frames that real time calls for.
void stepInRealTime(Session& session, FramePacer& pacer, const std::function<bool()>& stop) {
    const int frames = pacer.nextFrames();
    // Stop is asked before each step: if 3 frames are due and the first ends the game, the other
    // two are not run.
    for (int i = 0; i < frames && !stop(); ++i) session.step();
}

} // namespace

void handleWindowEvent(Session& session, const SDL_Event& event) {
    const Screen* screen = session.screen();
    switch (event.type) {
    case SDL_QUIT: session.requestStop(); break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            session.fingerDown(screen->toDevice(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        // The motion state holds the buttons that are down, so moving the mouse without the left
        // one sends nothing.
        if (event.motion.state & SDL_BUTTON_LMASK) session.fingerMove(screen->toDevice(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) session.fingerUp(screen->toDevice(event.button.x, event.button.y));
        break;
    case SDL_KEYDOWN:
        // SDL repeats key-down while a key is held; skipping repeats gives one press per hold.
        if (!event.key.repeat && isBackKey(event.key.keysym.sym)) session.backKey(true);
        break;
    case SDL_KEYUP:
        if (isBackKey(event.key.keysym.sym)) session.backKey(false);
        break;
    default: break;
    }
}

void playInWindow(Session& session) {
    FramePacer pacer;
    const auto stop = [&session] { return finished(session); };
    while (!stop()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleWindowEvent(session, event);
        stepInRealTime(session, pacer, stop);
        session.drawFrame();
    }
}

void playHeadless(Session& session) {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    FramePacer pacer;
    const auto stop = [&session] { return finished(session) || stopSignal; };
    while (!stop()) stepInRealTime(session, pacer, stop);
}

// Game time stays the script's: each of its frames is shown once, no sooner than real time
// allows, and a slow frame makes the script slower, not shorter.
std::function<void()> scriptedWindowFrame(Session& session) {
    // Shared because std::function copies what it holds: every copy keeps the same pacer. The
    // session is held by reference and must outlive them.
    auto pacer = std::make_shared<FramePacer>();
    return [&session, pacer] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) session.requestStop();
        session.drawFrame();
        // Called for its pacing alone; the frame count is dropped.
        pacer->nextFrames();
    };
}

} // namespace desktop
