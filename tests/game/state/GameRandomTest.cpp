/*
 * Pins GameRandom to known numbers for given seeds, and checks that restarting the game's
 * singletons puts its sequence back at its beginning. All numbers are pulled through one helper,
 * so each comparison depends on how many draws came before it.
 */
#include "support/GameTestBed.h"

#include "game/state/GameRandom.h"

#include <gtest/gtest.h>

#include <vector>

using namespace partysalon;

namespace {

std::vector<long> draws(int n) {
    std::vector<long> out(static_cast<size_t>(n));
    for (long& draw : out) draw = GameRandom::next();
    return out;
}

// The C library's lrand48 after srand48 of the same seed, written down once.
TEST(GameRandom, ASeedDrawsWhatTheCLibrarysGeneratorDrew) {
    const struct {
        long seed;
        std::vector<long> first;
    } cases[] = {
        {7, {572184555, 1464659504}},
        {0, {366850414, 1610402240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        GameRandom::seed(c.seed);
        EXPECT_EQ(draws(2), c.first);
    }
}

TEST(GameRandom, ANewGameDoesNotGoOnWithTheSequenceOfTheOneBefore) {
    testsupport::restartGameSingletons();
    // No seed is set here: these are the numbers a restarted game begins with.
    const std::vector<long> fresh = draws(3);
    testsupport::restartGameSingletons();
    GameRandom::seed(11);
    draws(5);
    testsupport::restartGameSingletons();
    EXPECT_EQ(draws(3), fresh);
}

} // namespace
