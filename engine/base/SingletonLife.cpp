/*
 * Holds the current stage and the names reported through singletonMade() in file-local state.
 */
#include "engine/base/SingletonLife.h"

#include "engine/base/Log.h"

#include <cassert>

namespace engine {

namespace {
SingletonLife life = SingletonLife::NOT_YET_MADE;
std::vector<std::string> made;
} // namespace

void setSingletonLife(SingletonLife next) {
    // Moving to LIVE keeps the names, so instances made early, while a host was configuring them,
    // stay listed ahead of the owner's.
    if (next != SingletonLife::LIVE) made.clear();
    life = next;
}

SingletonLife singletonLife() { return life; }

void singletonMade(const char* name) {
    if (life == SingletonLife::ENDED) {
        diagnostic("%s asked for after the game's singletons ended; made again", name);
        assert(false && "a singleton asked for after the game's singletons ended");
    }
    made.emplace_back(name);
}

const std::vector<std::string>& singletonsMade() { return made; }

} // namespace engine
