/*
 * Steps one 48-bit state held by a lazily made instance; seeding and drawing both go through
 * getInstance, so either may come first.
 */
#include "game/state/GameRandom.h"

#include "engine/base/SingletonLife.h"

namespace partysalon {

namespace {

constexpr uint64_t MULTIPLIER = 0x5DEECE66DULL;
constexpr uint64_t INCREMENT = 0xB;
constexpr uint64_t MASK = (uint64_t(1) << 48) - 1;
constexpr uint64_t SEED_LOW_BITS = 0x330E;

GameRandom* instance = nullptr;

} // namespace

GameRandom* GameRandom::getInstance() {
    if (!instance) {
        engine::singletonMade("GameRandom");
        instance = new GameRandom();
    }
    return instance;
}

void GameRandom::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The inner cast keeps the seed's low 32 bits: 1 gives the state 0x1330E, and -1 gives
// 0xFFFFFFFF330E.
void GameRandom::seed(long seed) { getInstance()->_state = ((uint64_t(uint32_t(seed)) << 16) | SEED_LOW_BITS) & MASK; }

long GameRandom::next() {
    uint64_t& state = getInstance()->_state;
    state = (MULTIPLIER * state + INCREMENT) & MASK;
    return long(state >> 17);
}

} // namespace partysalon
