// The game's random choices: one 48-bit linear congruential generator, the same as the C
// library's lrand48 (so a seed draws what it drew there), owned by the game rather than the
// process: it is made afresh with the game's other singletons, so two games in one process
// never share a sequence. Seeded with the time at launch; hosts and tests seed it to replay.
#pragma once

#include <cstdint>

namespace partysalon {

class GameRandom {
public:
    static GameRandom* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone: the
    // next game draws from a fresh, unseeded generator.
    static void destroyInstance();

    // As srand48: the high 32 bits of the state are the seed's low 32 bits.
    static void seed(long seed);
    // As lrand48: a draw in [0, 2^31).
    static long next();

private:
    GameRandom() = default;

    // The C library's state before any seeding.
    uint64_t _state = 0x1234ABCD330EULL;
};

} // namespace partysalon
