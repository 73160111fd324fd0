// The game's singletons ended together, so that the game can be launched again in the same
// process: each is made afresh on its next use. Tests start every case this way, and the
// desktop monkey relaunches the game this way after the child quits it.
#pragma once

void destroyGameSingletons();
