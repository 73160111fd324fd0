/*
 * Makes two light strings alternate by running the same endless pair of fades on both, started
 * from opposite ends.
 */
#include "game/levels/RoomLights.h"

#include "game/effects/GameHelper.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace partysalon {

namespace {

void fadeForever(engine::Node* light, bool startLit) {
    if (!light) return;
    if (!startLit) light->setOpacity(0);
    // A lit string goes to 0 and back to 255, an unlit one to 255 and back to 0; equal fade times
    // keep the two opposite. The lit one's opacity is not set here, so it starts from whatever it
    // already has.
    const uint8_t first = startLit ? 0 : 255;
    light->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(RoomLights::FADE_SECONDS, first),
                                  engine::FadeTo::create(RoomLights::FADE_SECONDS, uint8_t(255 - first))})));
}

} // namespace

void RoomLights::takeTurns(engine::Node* background) {
    engine::Node* lights = background ? GameHelper::getChildFromNodeByName(background, "guang_root") : nullptr;
    if (!lights) return;
    fadeForever(GameHelper::getChildFromNodeByName(lights, "guang2"), false);
    fadeForever(GameHelper::getChildFromNodeByName(lights, "guang1"), true);
}

} // namespace partysalon
