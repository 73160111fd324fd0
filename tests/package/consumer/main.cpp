// Uses both installed libraries: a node tree and an action of the engine, run by the
// director, and the game's look-up of a node by name.
#include "game/effects/GameHelper.h"

#include "engine/actions/MoveTo.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstdio>

using namespace partysalon;

int main() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Node* shelf = engine::Node::create();
    engine::Node* box = engine::Node::create();
    scene->addChild(shelf);
    shelf->addChild(box, 0, "box");
    director->runWithScene(scene);

    engine::Node* found = GameHelper::getChildFromNodeByName(scene, "box");
    if (found != box) {
        std::fprintf(stderr, "the game did not find the box\n");
        return 1;
    }
    found->runAction(engine::MoveTo::create(0.5f, {30, 40}));
    for (int frame = 0; frame < 60; ++frame) director->mainLoop(1.0f / 60);
    if (box->getPosition().distance({30, 40}) > 0.001f) {
        std::fprintf(stderr, "the box stopped at (%g, %g)\n", box->getPositionX(), box->getPositionY());
        return 1;
    }
    std::printf("the box moved to (30, 40)\n");
    return 0;
}
