// The star balance, the game's one currency: the only place stars are added and taken. Each
// change is kept in the game state and saved under "star_count" inside the store's multi-key
// commit, so a purchase that opens an item with it commits both or neither.
#pragma once

#include "engine/math/Vec2.h"

namespace partysalon {

namespace Stars {

int count();
bool canAfford(int n);
void add(int n);
void take(int n);

// Stars taken for a purchase fly from the balance towards `towards` (world space) when a
// balance is on screen to show them; taken all the same when none is.
void take(int n, engine::Vec2 towards);

// What shows stars taken off the balance: the in-game overlay, above the state, handed over
// when the game is wired (GameSingletons); it shows nothing while no overlay is up.
void setShow(void (*showTaken)(int n, engine::Vec2 towards));

} // namespace Stars

} // namespace partysalon
