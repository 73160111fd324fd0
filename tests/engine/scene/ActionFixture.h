// A running scene with one node on it, and frames of 1/60 s, for the action tests.
#pragma once

#include "support/HeadlessFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace testsupport {

class ActionTest : public HeadlessTest {
protected:
    void SetUp() override {
        node = engine::Node::create();
        bed.scene()->addChild(node);
    }

    // Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(Headless::FRAME);
    }

    engine::Node* addNode() {
        engine::Node* extra = engine::Node::create();
        bed.scene()->addChild(extra);
        return extra;
    }

    engine::Node* node = nullptr;
};

} // namespace testsupport
