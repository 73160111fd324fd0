// The life of the singletons a host makes and ends together, in one place and one fixed order
// (the game's, at launch and at its end). Their getInstance() reports here before it makes an
// instance, so that one made out of that place is seen rather than silently a second one.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class SingletonLife {
    // Nothing made yet (a fresh process): an instance asked for now, by a host configuring it
    // or a widget tested alone, is made then and kept by the creation.
    NOT_YET_MADE,
    // The owner is making them, or has: each is asked for exactly once, by the owner.
    LIVE,
    // The owner has ended them: whatever asks now outlived the game it belonged to.
    ENDED,
};

void setSingletonLife(SingletonLife life);
SingletonLife singletonLife();

// Called by a getInstance() that is about to make its instance. After the end that is the
// caller's fault: debug builds stop on it; others make the instance and report it among the
// diagnostics, since a crash would cost the player more than a stray instance.
void singletonMade(const char* name);

// The names made, in order, since the life was last set to NOT_YET_MADE or ENDED.
const std::vector<std::string>& singletonsMade();

} // namespace engine
