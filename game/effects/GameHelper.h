// Node look-up for loaded layouts (screens find their parts by name, or name and tag, never by
// path), the in-place shuffle behind the games' random picks, and the floating tip text.
// Stateless: free functions.
#pragma once

#include "game/state/GameRandom.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

namespace partysalon {

namespace GameHelper {

// The first descendant of `node` (never `node` itself) with that name: all direct children
// first, then each child's subtree in child order. Null when there is none or `node` is null.
engine::Node* getChildFromNodeByName(engine::Node* node, std::string name);
// The same search, a node matching only with both that name and that tag.
engine::Node* getChildFromNodeByNameAndTag(engine::Node* node, std::string name, int tag);

// Every index swaps with a position drawn from the whole vector, one draw of the game's
// generator per element, so the games' picks follow its seeded sequence.
template <typename T>
std::vector<T> chaos_vector(std::vector<T> v) {
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) std::swap(v[i], v[size_t(GameRandom::next()) % n]);
    return v;
}

// The text of `id` in the current language floats up over the middle of the screen.
void add_tishi_text(const std::string& id);
// The texts live with the language choice, above the effects; the game hands their look-up
// over when it is wired (GameSingletons). Unwired, a tip shows its id.
void setTextSource(std::string (*text)(const std::string& id));

} // namespace GameHelper

} // namespace partysalon
