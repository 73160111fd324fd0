/*
 * Thin wrappers: find passes on to the shared name search, and after queues a delay and then the
 * callback, so stopping the node's actions also cancels a step still pending.
 */
#include "game/effects/NodeSteps.h"

#include "game/effects/GameHelper.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace partysalon {

namespace nodesteps {

engine::Node* find(engine::Node* root, const std::string& name) {
    return GameHelper::getChildFromNodeByName(root, name);
}

void after(engine::Node* node, float seconds, const std::function<void()>& step) {
    node->runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::CallBack::create(step)}));
}

} // namespace nodesteps

} // namespace partysalon
