// Every game singleton is made and ended here, in one fixed order: the managers from the bottom
// layer up, then the layers of the scene; they end in the reverse order, the main layer first.
// The launch makes them; ending them lets the game be launched again in the same process (the
// desktop monkey after the child quits, every test). Asked for after the end, a singleton stops
// a debug build (engine/base/SingletonLife.h).
#pragma once

namespace partysalon {

// The managers. A host that configures one before launch (the maker's service settings) makes
// them first; the launch keeps those already made.
void createGameSingletons();
// The layers of the scene, once the content's search paths are set and the progress restored.
void createGameLayers();
void destroyGameSingletons();
// Ends them and leaves the game as in a fresh process, where a widget tested alone makes the
// singletons it asks for on demand. Tests only.
void restartGameSingletons();

// Hands what sits high in the game to the seams lower folders call through: the screen
// switcher, the button bar, the two kinds of item lock, the overlay's star show, the video
// events, the exit popup, the banner and the texts. Each seam asks its singleton afresh on
// every call, so one wiring outlives any number of launches. The launch wires the game;
// destroying the singletons does too, for hosts that build screens without a launch.
void wireGameSeams();

} // namespace partysalon
