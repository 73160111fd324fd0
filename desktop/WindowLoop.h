// The game played by a person: in the window in real time, in 1/60 s frames of game time
// however fast the window draws, the mouse as one finger, Escape and Backspace as the back
// key; or headless in real time until the process is told to stop.
#pragma once

#include <functional>

union SDL_Event;

namespace desktop {

class Session;

// One event of the window for the game: the left mouse button as the finger, Escape and
// Backspace as the back key, closing as the end of play.
void handleWindowEvent(Session& session, const SDL_Event& event);

// Until the window is closed or the game ends.
void playInWindow(Session& session);
// Until SIGINT or SIGTERM, or the game ends.
void playHeadless(Session& session);
// For a script played in the window: each frame is shown at the pace of real time, the window
// keeps answering, and closing it stops the script. Input is the script's alone.
std::function<void()> scriptedWindowFrame(Session& session);

} // namespace desktop
