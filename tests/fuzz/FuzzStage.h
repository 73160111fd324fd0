// The stage of the fuzz targets that build nodes: a running scene on a phone-sized screen,
// resources looked up in an empty folder, virtual frames, and a clean slate after every input so
// that one input never changes what the next one finds.
#pragma once

namespace engine {
class Scene;
}

namespace fuzzstage {

// Sets the stage up on first use, which empties the autorelease pool: ask for it before making
// any node of an input.
engine::Scene* scene();
void frames(int count);
void clear();

} // namespace fuzzstage
