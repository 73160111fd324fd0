/*
 * Passes screen requests and queries to the installed switcher, checking each of its two functions
 * separately.
 */
#include "game/stage/SceneFlow.h"

#include "engine/base/Log.h"

namespace partysalon {

namespace SceneFlow {
namespace {
Switcher installed;
} // namespace

void install(const Switcher& switcher) { installed = switcher; }

void changeScene(CURRENTSCENE scene, bool withLoading) {
    if (installed.change)
        installed.change(scene, withLoading);
    else
        engine::diagnostic("SceneFlow: no switcher for screen %d", int(scene));
}

// No screen has the number 0, as the named ones start at 1, so this answer equals none of them.
CURRENTSCENE curScene() { return installed.current ? installed.current() : CURRENTSCENE(0); }

} // namespace SceneFlow

} // namespace partysalon
