/*
 * Reads the balance from the game state and sends every change through one save, which sets state
 * and store together.
 */
#include "game/state/Stars.h"

#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"

#include "engine/store/UserDefault.h"

namespace partysalon {

namespace Stars {
namespace {

void (*showTaken)(int n, engine::Vec2 towards) = nullptr;

void save(int stars) {
    const engine::UserDefault::Batch commit;
    DataManager::getInstance()->setstar_count(stars);
    engine::UserDefault::getInstance()->setIntegerForKey(LocalManager::KEY_STAR_COUNT, stars);
}

} // namespace

int count() { return DataManager::getInstance()->getstar_count(); }

bool canAfford(int n) { return count() >= n; }

void add(int n) { save(count() + n); }

void take(int n) { save(count() - n); }

// The stars are already taken and saved when showTaken runs, so a balance read there is the new
// one.
void take(int n, engine::Vec2 towards) {
    take(n);
    if (showTaken) showTaken(n, towards);
}

void setShow(void (*show)(int n, engine::Vec2 towards)) { showTaken = show; }

} // namespace Stars

} // namespace partysalon
