// The game's singletons ended together, so that the game can be launched again in the same
// process: each is made afresh on its next use. Tests start every case this way, and the
// desktop monkey relaunches the game this way after the child quits it.
#pragma once

namespace partysalon {

void destroyGameSingletons();

// Hands what sits high in the game to the seams lower folders call through: the screen
// switcher, the button bar, the two kinds of item lock, the overlay's star show, the video
// events, the exit popup, the banner and the texts. Each seam asks its singleton afresh on
// every call, so one wiring outlives any number of launches. The launch wires the game;
// destroying the singletons does too, for hosts that build screens without a launch.
void wireGameSeams();

} // namespace partysalon
